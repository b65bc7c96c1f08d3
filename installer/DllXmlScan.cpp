#include "DllXmlScan.h"

#include <algorithm>
#include <string_view>

namespace pelmora::installer {

namespace {

constexpr std::string_view kClosingTagName = "</SimBase.Document";

char AsciiLower(char byte) { return (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Reads the <Name>, <Path> and <Disabled> of each <Launch.Addon> element
// from the start tags, end tags and character data that the scan reports.
// A field is the text between its start and end tag, with any CDATA's
// content and without comments.
class AddonReader {
 public:
  AddonReader(std::string_view moduleName, std::string_view moduleFileName)
      : moduleName_(moduleName), moduleFileName_(moduleFileName) {}

  // `at` is where the tag starts.
  void StartTag(std::string_view name, std::size_t at) {
    if (EqualIgnoringCase(name, "Launch.Addon")) {
      inAddon_ = true;
      addonStart_ = at;
      field_ = nullptr;
      name_.clear();
      path_.clear();
      disabled_.clear();
    } else if (inAddon_ && field_ == nullptr) {
      field_ = FieldNamed(name);
      if (field_ != nullptr) field_->clear();
      fieldTag_ = name;
    }
  }

  // `end` is just after the tag's '>'.
  void EndTag(std::string_view name, std::size_t end) {
    if (field_ != nullptr && EqualIgnoringCase(name, fieldTag_)) {
      field_ = nullptr;
    } else if (inAddon_ && EqualIgnoringCase(name, "Launch.Addon")) {
      Evaluate(end);
      inAddon_ = false;
      field_ = nullptr;
    }
  }

  void Text(std::string_view text) {
    if (field_ != nullptr) field_->append(text);
  }

  Listing Result() const {
    if (enabledSeen_) return Listing::Enabled;
    return disabledSeen_ ? Listing::Disabled : Listing::None;
  }

  const std::vector<ListingSpan>& Listings() const { return listings_; }

 private:
  std::string* FieldNamed(std::string_view tag) {
    if (EqualIgnoringCase(tag, "Name")) return &name_;
    if (EqualIgnoringCase(tag, "Path")) return &path_;
    if (EqualIgnoringCase(tag, "Disabled")) return &disabled_;
    return nullptr;
  }

  void Evaluate(std::size_t end) {
    const bool namesModule = EqualIgnoringCase(Trimmed(name_), moduleName_) ||
                             EqualIgnoringCase(FileNameOf(std::string(Trimmed(path_))), moduleFileName_);
    if (!namesModule) return;
    listings_.push_back({addonStart_, end});
    if (EqualIgnoringCase(Trimmed(disabled_), "True")) {
      disabledSeen_ = true;
    } else {
      enabledSeen_ = true;
    }
  }

  std::string_view moduleName_;
  std::string_view moduleFileName_;
  bool inAddon_ = false;
  std::size_t addonStart_ = 0;
  std::string name_;
  std::string path_;
  std::string disabled_;
  std::string* field_ = nullptr;  // the field whose text is being read
  std::string fieldTag_;
  bool enabledSeen_ = false;
  bool disabledSeen_ = false;
  std::vector<ListingSpan> listings_;
};

// Walks the bytes from one piece of markup to the next. Character data goes
// to the reader as it is met; markup is skipped whole, so that what looks
// like a tag inside a comment, a CDATA section or an attribute value is
// never taken for one. Unterminated markup runs to the end of the file.
class Scanner {
 public:
  Scanner(std::string_view bytes, AddonReader& reader) : bytes_(bytes), reader_(reader) {}

  // Runs up to the first closing tag; returns where it starts, or npos.
  std::size_t FindClosingTag() {
    std::size_t at = 0;
    while (at < bytes_.size()) {
      const std::size_t open = bytes_.find('<', at);
      if (open == std::string_view::npos) {
        reader_.Text(bytes_.substr(at));
        break;
      }
      reader_.Text(bytes_.substr(at, open - at));
      if (IsClosingTag(open)) return open;
      at = SkipMarkup(open);
    }
    return std::string_view::npos;
  }

 private:
  bool Starts(std::size_t at, std::string_view prefix) const { return bytes_.substr(at, prefix.size()) == prefix; }

  std::size_t After(std::size_t from, std::string_view terminator) const {
    const std::size_t end = bytes_.find(terminator, from);
    return end == std::string_view::npos ? bytes_.size() : end + terminator.size();
  }

  // "</SimBase.Document" in any letter case, then XML's blanks, then '>'.
  bool IsClosingTag(std::size_t open) const {
    if (!EqualIgnoringCase(bytes_.substr(open, kClosingTagName.size()), kClosingTagName)) return false;
    const std::size_t end = bytes_.find_first_not_of(" \t\r\n", open + kClosingTagName.size());
    return end != std::string_view::npos && bytes_[end] == '>';
  }

  std::size_t SkipMarkup(std::size_t open) {
    if (Starts(open, "<!--")) return After(open + 4, "-->");
    if (Starts(open, "<![CDATA[")) {
      const std::size_t contentStart = open + 9;
      const std::size_t close = std::min(bytes_.find("]]>", contentStart), bytes_.size());
      reader_.Text(bytes_.substr(contentStart, close - contentStart));
      return std::min(close + 3, bytes_.size());
    }
    if (Starts(open, "<?")) return After(open + 2, "?>");
    if (Starts(open, "<!")) return SkipDeclaration(open);
    const bool endTag = Starts(open, "</");
    const std::size_t nameStart = open + (endTag ? 2 : 1);
    const std::size_t end = TagEnd(nameStart);
    if (end == std::string_view::npos) return bytes_.size();
    const std::string_view name = NameAt(nameStart);
    if (endTag) {
      reader_.EndTag(name, end);
    } else if (bytes_[end - 2] != '/') {  // <Name/> holds nothing
      reader_.StartTag(name, open);
    }
    return end;
  }

  // A declaration such as <!DOCTYPE ...> ends at the first '>' outside its
  // quoted strings and its internal subset ([...]); inside the subset,
  // comments and processing instructions are passed over whole, since a '>'
  // or a quote may stand in them.
  std::size_t SkipDeclaration(std::size_t open) const {
    int subsetDepth = 0;
    for (std::size_t at = open + 2; at < bytes_.size(); ++at) {
      const char byte = bytes_[at];
      if (subsetDepth > 0 && Starts(at, "<!--")) {
        at = After(at + 4, "-->") - 1;
      } else if (subsetDepth > 0 && Starts(at, "<?")) {
        at = After(at + 2, "?>") - 1;
      } else if (byte == '"' || byte == '\'') {
        at = bytes_.find(byte, at + 1);
        if (at == std::string_view::npos) break;
      } else if (byte == '[') {
        ++subsetDepth;
      } else if (byte == ']' && subsetDepth > 0) {
        --subsetDepth;
      } else if (byte == '>' && subsetDepth == 0) {
        return at + 1;
      }
    }
    return bytes_.size();
  }

  // Just after the tag's '>', passing over quoted attribute values; npos
  // when the tag never ends.
  std::size_t TagEnd(std::size_t from) const {
    for (std::size_t at = from; at < bytes_.size(); ++at) {
      const char byte = bytes_[at];
      if (byte == '"' || byte == '\'') {
        at = bytes_.find(byte, at + 1);
        if (at == std::string_view::npos) break;
      } else if (byte == '>') {
        return at + 1;
      }
    }
    return std::string_view::npos;
  }

  std::string_view NameAt(std::size_t from) const {
    const std::size_t end = bytes_.find_first_of(" \t\r\n/>", from);
    return bytes_.substr(from, (end == std::string_view::npos ? bytes_.size() : end) - from);
  }

  std::string_view bytes_;
  AddonReader& reader_;
};

std::string LineEndAfter(const std::string& bytes, std::size_t from) {
  const std::size_t end = bytes.find('\n', from);
  if (end == std::string::npos || (end > 0 && bytes[end - 1] == '\r')) return "\r\n";
  return "\n";
}

// Where the entry for a closing tag at `tag` goes; see DllXmlLayout.
void PlaceEntry(const std::string& bytes, std::size_t tag, DllXmlLayout& layout) {
  std::size_t lineStart = tag;
  while (lineStart > 0 && (bytes[lineStart - 1] == ' ' || bytes[lineStart - 1] == '\t')) --lineStart;
  layout.breakBefore = lineStart > 0 && bytes[lineStart - 1] != '\n';
  layout.entryAt = layout.breakBefore ? tag : lineStart;
  layout.lineEnd = LineEndAfter(bytes, tag);
}

}  // namespace

std::string FileNameOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

DllXmlLayout ScanDllXml(const std::string& bytes, const std::string& moduleName, const std::string& moduleFileName) {
  AddonReader reader(moduleName, moduleFileName);
  DllXmlLayout layout;
  const std::size_t tag = Scanner(bytes, reader).FindClosingTag();
  if (tag != std::string::npos) PlaceEntry(bytes, tag, layout);
  layout.listing = reader.Result();
  layout.listings = reader.Listings();
  return layout;
}

}  // namespace pelmora::installer
