/*
 * A small recursive-descent XML reader that builds a tree of elements with their attributes, text
 * and line numbers. ParseXml runs one Parser over the document: Document handles what surrounds
 * the root, Element reads a tag and hands over to Attributes and Content, and Content calls
 * Element again for each child. All of them share one read position, a line counter and a node
 * count. The first failure sets the error text and line, and false is passed up unchanged.
 */
#include "Xml.h"

#include <cstdlib>
#include <set>

#include "InputFile.h"

namespace sim {

// Exact-case search. The parser refuses repeated attribute names, so at most one can match in a
// parsed tree. The pointer is good while the element and its attribute list stay unchanged.
const std::string* XmlElement::Attribute(const std::string& attributeName) const {
  for (const auto& attribute : attributes) {
    if (attribute.first == attributeName) return &attribute.second;
  }
  return nullptr;
}

// Direct children only, and the first of several with the same name.
const XmlElement* XmlElement::Child(const std::string& childName) const {
  for (const XmlElement& child : children) {
    if (child.name == childName) return &child;
  }
  return nullptr;
}

namespace {

// Looser than the XML standard: a name may also begin with a digit, '-' or '.'. Bytes from 0x80
// are let through so that UTF-8 names stay whole; the cast is needed where char is signed.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Puts the low six bits in each following byte and the rest in the lead byte: 0xE9 is split into 3
// and 0x29 and gives C3 A9. The caller keeps code at or below 0x10FFFF, the most that four bytes
// are used for.
void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Far beyond any gauge (the sample nests four deep and has some 120
// elements), and low enough that the recursive descent below cannot run out
// of stack and a large file cannot fill the memory with small nodes.
constexpr int kMaxDepth = 256;
constexpr size_t kMaxNodes = 100000;  // elements and attributes together

// Reads the text once from front to back. It keeps a reference to the text, which must outlive it,
// and serves for one document, since position, line and node count are not reset.
class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  bool Document(XmlElement& root, std::string& error) {
    // Skips a UTF-8 byte order mark, which would otherwise count as text before the root element.
    if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    bool haveRoot = false;
    while (true) {
      SkipSpace();
      if (AtEnd()) break;
      if (Starts("<?")) {
        if (!SkipPast("?>")) return Fail("unterminated declaration", error);
      } else if (Starts("<!--")) {
        // Must be tested before "<!", which is a prefix of it and is refused.
        if (!SkipPast("-->")) return Fail("unterminated comment", error);
      } else if (Starts("<!")) {
        return Fail("document type declarations are not read", error);
      } else if (Peek() == '<' && !haveRoot) {
        if (!Element(root, 1, error)) return false;
        haveRoot = true;
      } else {
        return Fail(haveRoot ? "content after the root element" : "text before the root element", error);
      }
    }
    if (!haveRoot) return Fail("no root element", error);
    return true;
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end matches none of the characters callers look for, so they can compare
  // without testing for the end first.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool Starts(const char* prefix) const {
    // Near the end compare sees a shorter piece and reports a difference. It would throw for a
    // position past the end, which Advance prevents by stopping at the size.
    return text_.compare(pos_, std::char_traits<char>::length(prefix), prefix) == 0;
  }

  // Apart from the byte order mark, every move of the position goes through here; a direct change
  // of pos_ would let the line numbers drift.
  void Advance(size_t count) {
    for (size_t i = 0; i < count && !AtEnd(); ++i) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }
  void SkipSpace() {
    while (!AtEnd() && IsSpace(Peek())) Advance(1);
  }
  bool SkipPast(const char* terminator) {
    const size_t found = text_.find(terminator, pos_);
    if (found == std::string::npos) return false;
    Advance(found - pos_ + std::char_traits<char>::length(terminator));
    return true;
  }

  bool Fail(const std::string& what, std::string& error) const {
    error = what;
    // Records the line the parser has reached, so an element that is never closed is reported at
    // the end of the text, not at its opening tag.
    errorLine_ = line_;
    return false;
  }

  bool Name(std::string& name) {
    const size_t start = pos_;
    while (!AtEnd() && IsNameChar(Peek())) Advance(1);
    name = text_.substr(start, pos_ - start);
    return !name.empty();
  }

  // Character data up to the next '<' (or the quote that ends a value),
  // with references resolved.
  bool CharacterData(char stop, std::string& out, std::string& error) {
    // For text, stop is '<' and quotes are ordinary characters. For an attribute value, stop is
    // its quote, and a '<' ends the loop as well, which the caller then reports as an unterminated
    // value.
    while (!AtEnd() && Peek() != stop && !(stop != '<' && Peek() == '<')) {
      if (Peek() != '&') {
        out += Peek();
        Advance(1);
        continue;
      }
      const size_t end = text_.find(';', pos_);
      // Allows at most 11 characters between '&' and ';', so a stray '&' is reported here instead
      // of being paired with a semicolon far away.
      if (end == std::string::npos || end - pos_ > 12) return Fail("unterminated reference", error);
      const std::string entity = text_.substr(pos_ + 1, end - pos_ - 1);
      if (entity == "lt")
        out += '<';
      else if (entity == "gt")
        out += '>';
      else if (entity == "amp")
        out += '&';
      else if (entity == "quot")
        out += '"';
      else if (entity == "apos")
        out += '\'';
      else if (entity.size() > 1 && entity[0] == '#') {
        const bool hex = entity[1] == 'x';
        char* last = nullptr;
        // For "&#xE9;" the digits are "E9" and the code is 233; for "&#233;" they are "233".
        const std::string digits = entity.substr(hex ? 2 : 1);
        const unsigned long code = std::strtoul(digits.c_str(), &last, hex ? 16 : 10);
        // last points to the first character strtoul did not take, so "12z" is refused. Code 0 is
        // refused as well, as XML does not allow it.
        if (digits.empty() || *last != '\0' || code == 0 || code > 0x10FFFF) {
          return Fail("bad character reference &" + Excerpt(entity) + ";", error);
        }
        AppendUtf8(out, code);
      } else {
        return Fail("unknown entity &" + Excerpt(entity) + ";", error);
      }
      // Steps over the whole reference with its ';'. Until here pos_ stays on the '&', which is
      // what the length is counted from.
      Advance(end - pos_ + 1);
    }
    return true;
  }

  bool Counted(std::string& error) {
    // Counts before comparing, so node number 100000 is accepted and the next one is refused.
    if (++nodes_ <= kMaxNodes) return true;
    return Fail("more than " + std::to_string(kMaxNodes) + " elements and attributes", error);
  }

  bool Element(XmlElement& element, int depth, std::string& error) {
    // Tested before anything is read, so the recursion through Content stops at this depth. The
    // root is depth 1.
    if (depth > kMaxDepth) return Fail("elements nested deeper than " + std::to_string(kMaxDepth) + " levels", error);
    if (!Counted(error)) return false;
    // Taken before the tag is read, so it is the line of the '<' even when the tag spans several
    // lines.
    element.line = line_;
    Advance(1);  // '<'
    if (!Name(element.name)) return Fail("element without a name", error);
    bool empty = false;
    if (!Attributes(element, empty, error)) return false;
    // An element closed by "/>" has no content and no closing tag to look for.
    return empty || Content(element, depth, error);
  }

  // The start tag's attributes, through its '>' or "/>" (then empty).
  bool Attributes(XmlElement& element, bool& empty, std::string& error) {
    std::set<std::string> attributeNames;
    while (true) {
      SkipSpace();
      if (Starts("/>") || Peek() == '>') {
        // Peek is '/' only for "/>", as the condition above leaves no other case; that form is two
        // characters long.
        empty = Peek() == '/';
        Advance(empty ? 2 : 1);
        return true;
      }
      std::string attributeName;
      if (!Name(attributeName)) return Fail("bad attribute in <" + Excerpt(element.name) + ">", error);
      SkipSpace();
      if (Peek() != '=') return Fail("attribute " + Excerpt(attributeName) + " has no value", error);
      Advance(1);
      SkipSpace();
      const char quote = Peek();
      if (quote != '"' && quote != '\'') return Fail("attribute " + Excerpt(attributeName) + " is not quoted", error);
      Advance(1);
      std::string value;
      if (!CharacterData(quote, value, error)) return false;
      // CharacterData also stops at the end of the text or at a '<', so the quote has to be
      // checked before it is skipped.
      if (Peek() != quote) return Fail("unterminated value of attribute " + Excerpt(attributeName), error);
      Advance(1);
      if (!attributeNames.insert(attributeName).second) {
        return Fail("attribute " + Excerpt(attributeName) + " given twice", error);
      }
      if (!Counted(error)) return false;
      element.attributes.emplace_back(attributeName, value);
    }
  }

  // Text, comments, CDATA, processing instructions and child elements, up
  // to and through the element's closing tag.
  bool Content(XmlElement& element, int depth, std::string& error) {
    while (true) {
      if (AtEnd()) return Fail("<" + Excerpt(element.name) + "> is never closed", error);
      if (Starts("</")) return ClosingTag(element, error);
      if (Starts("<!--")) {
        if (!SkipPast("-->")) return Fail("unterminated comment", error);
      } else if (Starts("<![CDATA[")) {
        // The length of "<![CDATA[". Line breaks inside the section are counted by the Advance
        // after the copy.
        Advance(9);
        const size_t end = text_.find("]]>", pos_);
        if (end == std::string::npos) return Fail("unterminated CDATA section", error);
        // Copied as it stands, without resolving references: "&lt;" in a CDATA section stays four
        // characters.
        element.text += text_.substr(pos_, end - pos_);
        Advance(end - pos_ + 3);
      } else if (Starts("<?")) {
        if (!SkipPast("?>")) return Fail("unterminated processing instruction", error);
      } else if (Peek() == '<') {
        element.children.emplace_back();
        // The child is filled in place. The reference stays valid because the nested call adds to
        // the child's own list, not to this one.
        if (!Element(element.children.back(), depth + 1, error)) return false;
      } else if (!CharacterData('<', element.text, error)) {
        return false;
      }
    }
  }

  bool ClosingTag(const XmlElement& element, std::string& error) {
    Advance(2);  // "</"
    std::string closing;
    // The result can be ignored: an empty name cannot equal element.name, which Element has made
    // sure is not empty.
    Name(closing);
    SkipSpace();
    if (closing != element.name || Peek() != '>') {
      return Fail("closing tag </" + Excerpt(closing) + "> does not match <" + Excerpt(element.name) + ">", error);
    }
    Advance(1);
    return true;
  }

  const std::string& text_;
  size_t pos_ = 0;
  int line_ = 1;
  size_t nodes_ = 0;

 public:
  // Mutable because Fail is const and still has to record the line.
  mutable int errorLine_ = 0;
};

}  // namespace

bool ParseXml(const std::string& document, XmlElement& root, std::string& error, int& errorLine) {
  // Clears what an earlier call left in root. After a failure root may hold the part read up to
  // the error.
  root = XmlElement();
  Parser parser(document);
  const bool parsed = parser.Document(root, error);
  // Stays 0 when the parse succeeds, since only Fail sets it.
  errorLine = parser.errorLine_;
  return parsed;
}

}  // namespace sim
