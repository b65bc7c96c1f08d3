/*
 * Checks a document in one left-to-right scan without building a tree. Check looks at the markup
 * at the cursor and hands over to a method that moves the cursor past that construct. Start tags
 * push names on a stack and end tags pop them, so an empty stack means the scan is outside the
 * root. The first failed expectation is recorded and ends the scan.
 */
#include "XmlCheck.h"

#include <cctype>
#include <vector>

namespace pelmora::installer {

namespace {

// Good for one Check, since nothing resets the scan state; the text is held by reference and must
// outlive the checker.
class XmlChecker {
 public:
  explicit XmlChecker(const std::string& text) : text_(text) {}

  std::string Check() {
    if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      at_ = 3;
    }
    bool rootSeen = false;
    while (problem_.empty() && at_ < text_.size()) {
      if (text_[at_] != '<') {
        Text(open_.empty());
      } else if (Starts("<?")) {
        SkipPast("?>");
      } else if (Starts("<!--")) {
        Comment();
      } else if (Starts("<![CDATA[")) {
        Expect(!open_.empty(), "CDATA outside the root element");
        SkipPast("]]>");
      } else if (Starts("</")) {
        EndTag();
      } else {
        // An empty stack after a root was seen means that root has closed: "<a/><b/>" fails here
        // at byte 4.
        Expect(open_.empty() ? !rootSeen : true, "a second root element");
        rootSeen = true;
        StartTag();
      }
    }
    Expect(rootSeen, "no root element");
    Expect(open_.empty(), "unclosed element");
    return problem_;
  }

 private:
  bool Starts(const char* prefix) const { return text_.compare(at_, std::string(prefix).size(), prefix) == 0; }

  // Keeps only the first failure and does not stop the caller, so code after a failed call must
  // still stay within the text.
  void Expect(bool condition, const char* what) {
    if (!condition && problem_.empty()) {
      problem_ = std::string(what) + " at byte " + std::to_string(at_);
    }
  }

  void SkipPast(const char* terminator) {
    // Starting after the two opening bytes keeps "<?>" from using its one question mark twice.
    const std::size_t end = text_.find(terminator, at_ + 2);
    Expect(end != std::string::npos, "unterminated markup");
    at_ = end == std::string::npos ? text_.size() : end + std::string(terminator).size();
  }

  void Comment() {
    // The first double hyphen must already be the end, so "<!-- a -- b -->" is rejected.
    const std::size_t end = text_.find("--", at_ + 4);
    Expect(end != std::string::npos && text_.compare(end, 3, "-->") == 0, "bad comment");
    at_ = end == std::string::npos ? text_.size() : end + 3;
  }

  // Outside the root only white space may appear.
  void Text(bool outsideRoot) {
    while (at_ < text_.size() && text_[at_] != '<' && problem_.empty()) {
      if (outsideRoot) {
        Expect(std::isspace(static_cast<unsigned char>(text_[at_])) != 0, "text outside the root element");
      }
      if (text_[at_] == '&') {
        Reference();
      } else {
        ++at_;
      }
    }
  }

  void Reference() {
    const std::size_t end = text_.find(';', at_);
    // Allows 1 to 10 bytes between the ampersand and the semicolon; "&amp;" has a distance of 4.
    Expect(end != std::string::npos && end > at_ + 1 && end - at_ < 12, "bad reference");
    at_ = end == std::string::npos ? text_.size() : end + 1;
  }

  static bool IsNameByte(char byte) {
    return std::isalnum(static_cast<unsigned char>(byte)) != 0 || byte == '_' || byte == ':' || byte == '.' ||
           byte == '-';
  }

  std::string Name() {
    const std::size_t start = at_;
    while (at_ < text_.size() && IsNameByte(text_[at_])) {
      ++at_;
    }
    Expect(at_ > start && !std::isdigit(static_cast<unsigned char>(text_[start])) && text_[start] != '-' &&
               text_[start] != '.',
           "bad name");
    return text_.substr(start, at_ - start);
  }

  void SkipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
      ++at_;
    }
  }

  void Attribute() {
    Name();
    SkipSpace();
    Expect(at_ < text_.size() && text_[at_] == '=', "attribute without value");
    ++at_;
    SkipSpace();
    const char quote = at_ < text_.size() ? text_[at_] : '\0';
    Expect(quote == '"' || quote == '\'', "unquoted attribute");
    const std::size_t end = text_.find(quote, at_ + 1);
    // No '<' may come before the closing quote; when none follows at all, npos compares greater
    // than any position.
    Expect(end != std::string::npos && text_.find('<', at_) > end, "bad attribute value");
    at_ = end == std::string::npos ? text_.size() : end + 1;
  }

  void StartTag() {
    ++at_;
    const std::string name = Name();
    for (;;) {
      // If skipping white space moves nothing, the next attribute touches the name or value before
      // it, as in a="1"b="2".
      const std::size_t before = at_;
      SkipSpace();
      if (!problem_.empty() || at_ >= text_.size()) {
        Expect(false, "unterminated start tag");
        return;
      }
      if (Starts("/>")) {
        at_ += 2;
        return;
      }
      if (text_[at_] == '>') {
        ++at_;
        open_.push_back(name);
        return;
      }
      Expect(at_ > before, "attributes not separated by white space");
      Attribute();
    }
  }

  void EndTag() {
    at_ += 2;
    const std::string name = Name();
    SkipSpace();
    Expect(at_ < text_.size() && text_[at_] == '>', "unterminated end tag");
    Expect(!open_.empty() && open_.back() == name, "end tag does not match");
    // A failed match does not return, and pop_back on an empty vector is undefined.
    if (!open_.empty()) {
      open_.pop_back();
    }
    ++at_;
  }

  const std::string& text_;
  std::size_t at_ = 0;
  std::vector<std::string> open_;
  std::string problem_;
};

}  // namespace

std::string XmlProblem(const std::string& document) { return XmlChecker(document).Check(); }

}  // namespace pelmora::installer
