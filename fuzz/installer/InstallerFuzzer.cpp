// The registration run on arbitrary dll.xml bytes and leftovers of earlier
// runs, in a real folder in the system's temporary directory. The first
// input byte says what exists beforehand:
//   bit 0  dll.xml
//   bit 1  the backup "dll.xml.before_Pelmora"
//   bit 2  a temporary "dll.xml.tmp" of a run that died
//   bit 3  set: no FSX folder at all
//   bit 4  dll.xml is a symbolic link to a file in another folder
//   bit 5  "dll.xml.tmp" is a symbolic link to a file that must stay as it is
//   bit 6  an FSX-SE folder beside FSX's, with the same dll.xml and no backup
//   bit 7  dll.xml is private (permissions 0600)
// With a backup, the next two bytes are its length (little-endian, up to
// 4095) and its bytes follow; the rest is dll.xml.
//
// Afterwards, by the installer's rules, in each installation folder:
// - Markup is skipped whole: comments, CDATA, processing instructions,
//   tags with their quoted values, and declarations (<!DOCTYPE ...>) to the
//   first '>' outside their quoted strings and their internal subset
//   ([...], inside which comments and processing instructions are skipped).
// - The closing tag is "</SimBase.Document" (any case), blanks, '>'.
// - The module counts as listed when a <Launch.Addon> element outside
//   markup, ended before the first closing tag (or anywhere, without one),
//   has the <Name> Pelmora or a <Path> whose file name is Pelmora.dll
//   (letter case and blanks ignored). Listed, dll.xml is the same file with
//   the same bytes and times, and no backup is made; listed only by
//   disabled elements, the run does not succeed.
// - Otherwise dll.xml gains exactly the eight entry lines before the first
//   closing tag outside markup, each line ending as the tag's line ends (CR
//   LF when it has no end): at the start of the tag's line when only spaces
//   or tabs come before the tag there, otherwise right before the tag after
//   one more line end. Every other byte stays, and the file keeps its
//   permissions. With no closing tag, or when the temporary file is a link,
//   the run fails and dll.xml keeps its bytes.
// - Without dll.xml a new one holds the entry once, before its closing tag.
// - A backup that existed keeps its bytes; otherwise a run that added the
//   entry leaves a backup byte-identical to the old dll.xml, with its
//   permissions, and every other run leaves none. A linked dll.xml stays a link to the updated file.
// - No temporary or lock file is left behind, and no link is written through.
// The run succeeds when every folder lists the module, enabled; its one
// message says ERROR when any folder failed, Warning when one lists it
// disabled, Success otherwise.
//
// Then the module is removed again from what the registration left. Every
// <Launch.Addon> element that lists the module (disabled or not, by the
// same rules) goes: its whole lines when nothing but spaces or tabs stand
// before it on its first line and after it on its last, its own bytes
// otherwise; every other byte stays, the permissions too, and the removal
// backup "dll.xml.before_Pelmora_removal" holds dll.xml as it was. Nothing
// listed, or the temporary file a link: dll.xml is the same file, with no
// backup. A registration that put the entry at the start of a line into a
// file without listings is undone byte for byte. The removal succeeds
// unless a folder failed.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ExpectedEntry.h"
#include "InstallLog.h"
#include "RegisterModule.h"
#include "SetupPlatform.h"

namespace pelmora::installer {
namespace {

const std::string kModule = "Pelmora";
const std::string kClosingTag = "</simbase.document";
const std::string kKeepMe = "a file that a link leads to\n";
constexpr std::size_t npos = std::string::npos;

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "installer_fuzzer: %s\n", what.c_str());
  std::abort();
}

class QuietPlatform final : public SetupPlatform {
 public:
  std::string appData;
  std::string caption;
  bool FindAppDataFolder(std::string& folder) override {
    folder = appData;
    return true;
  }
  void ShowMessage(const std::string&, const std::string& shown, MessageIcon) override { caption = shown; }
  LocalTime Now() override { return {2025, 1, 5, 18, 32}; }
};

std::optional<std::string> Read(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
  std::fclose(file);
  return bytes;
}

void Write(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) Broken("cannot write " + path);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void Link(const std::string& target, const std::string& path) {
  if (symlink(target.c_str(), path.c_str()) != 0) Broken("cannot link " + path);
}

std::string LinkTarget(const std::string& path) {
  char target[4096];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

void Empty(const std::string& folder) {
  for (const std::string& name : Names(folder)) std::remove((folder + "/" + name).c_str());
  rmdir(folder.c_str());
}

// The run's own folder in the system's temporary directory (TMPDIR), removed
// when the fuzzer exits.
std::string Root();

void RemoveRoot() {
  for (const char* folder :
       {"/appdata/Microsoft/FSX", "/appdata/Microsoft/FSX-SE", "/appdata/Microsoft", "/appdata", "/elsewhere"}) {
    Empty(Root() + folder);
  }
  rmdir(Root().c_str());
}

// Never destroyed: RemoveRoot still needs it at exit.
std::string Root() {
  static const std::string* root = [] {
    const std::string base = std::filesystem::temp_directory_path().string();
    auto* folder = new std::string(base + "/pelmora-installer-fuzz-" + std::to_string(getpid()));
    mkdir(folder->c_str(), 0700);
    std::atexit(&RemoveRoot);
    return folder;
  }();
  return *root;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerTrimmed(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  std::string word;
  for (size_t i = first; i < last; ++i) word += Lower(text[i]);
  return word;
}

// What the rules say about one dll.xml, worked out byte by byte.
struct Reading {
  bool enabled = false;   // an element lists the module, not disabled
  bool disabled = false;  // an element lists it disabled
  size_t entryAt = npos;
  bool breakBefore = false;
  std::string lineEnd;
  // Each listing's element, from its '<' to after its end tag's '>'.
  std::vector<std::pair<size_t, size_t>> listings;
};

class Reader {
 public:
  explicit Reader(const std::string& text) : s_(text) {}

  Reading Run() {
    size_t i = 0;
    while (i < s_.size()) {
      if (s_[i] != '<') {
        if (field_ >= 0) fields_[field_] += s_[i];
        ++i;
      } else if (ClosingTagAt(i)) {
        break;
      } else {
        i = Markup(i);
      }
    }
    return reading_;
  }

 private:
  bool Has(size_t at, const char* text) const { return s_.compare(at, std::string(text).size(), text) == 0; }

  // A '<' outside markup that starts the closing tag: "</simbase.document",
  // blanks, '>'.
  bool ClosingTagAt(size_t i) {
    if (s_.size() - i < kClosingTag.size()) return false;
    for (size_t k = 0; k < kClosingTag.size(); ++k) {
      if (Lower(s_[i + k]) != kClosingTag[k]) return false;
    }
    size_t end = i + kClosingTag.size();
    while (end < s_.size() && std::string(" \t\r\n").find(s_[end]) != npos) ++end;
    if (end == s_.size() || s_[end] != '>') return false;
    size_t start = i;
    while (start > 0 && (s_[start - 1] == ' ' || s_[start - 1] == '\t')) --start;
    reading_.breakBefore = start > 0 && s_[start - 1] != '\n';
    reading_.entryAt = reading_.breakBefore ? i : start;
    const size_t lineEnd = s_.find('\n', i);
    reading_.lineEnd = (lineEnd != npos && s_[lineEnd - 1] != '\r') ? "\n" : "\r\n";
    return true;
  }

  // <!...> that is neither a comment nor CDATA: to its '>' at depth 0, over
  // quoted strings, with a subset's comments and instructions skipped.
  size_t Declaration(size_t i) const {
    int depth = 0;
    size_t j = i + 2;
    while (j < s_.size()) {
      const char c = s_[j];
      if (depth > 0 && Has(j, "<!--")) {
        j = Past(j + 4, "-->");
      } else if (depth > 0 && Has(j, "<?")) {
        j = Past(j + 2, "?>");
      } else if (c == '"' || c == '\'') {
        const size_t close = s_.find(c, j + 1);
        j = close == npos ? s_.size() : close + 1;
      } else {
        if (c == '>' && depth == 0) return j + 1;
        if (c == '[') ++depth;
        if (c == ']' && depth > 0) --depth;
        ++j;
      }
    }
    return s_.size();
  }

  size_t Past(size_t from, const char* terminator) const {
    const size_t at = s_.find(terminator, from);
    return at == npos ? s_.size() : at + std::string(terminator).size();
  }

  size_t Markup(size_t i) {
    if (Has(i, "<!--")) return Past(i + 4, "-->");
    if (Has(i, "<![CDATA[")) {
      const size_t close = s_.find("]]>", i + 9);
      if (field_ >= 0) fields_[field_] += s_.substr(i + 9, (close == npos ? s_.size() : close) - (i + 9));
      return close == npos ? s_.size() : close + 3;
    }
    if (Has(i, "<?")) return Past(i + 2, "?>");
    if (Has(i, "<!")) return Declaration(i);
    // A tag: to its '>', over quoted values.
    size_t j = i + 1;
    char quote = 0;
    for (; j < s_.size(); ++j) {
      if (quote != 0) {
        if (s_[j] == quote) quote = 0;
      } else if (s_[j] == '"' || s_[j] == '\'') {
        quote = s_[j];
      } else if (s_[j] == '>') {
        break;
      }
    }
    if (j >= s_.size()) return s_.size();
    const bool closing = s_[i + 1] == '/';
    size_t nameEnd = i + (closing ? 2 : 1);
    while (nameEnd < s_.size() && std::string(" \t\r\n/>").find(s_[nameEnd]) == npos) ++nameEnd;
    std::string name;
    for (size_t k = i + (closing ? 2 : 1); k < nameEnd; ++k) name += Lower(s_[k]);
    if (closing) {
      EndTag(name, j + 1);
    } else if (s_[j - 1] != '/') {
      StartTag(name, i);
    }
    return j + 1;
  }

  void StartTag(const std::string& name, size_t at) {
    if (name == "launch.addon") {
      inAddon_ = true;
      addonStart_ = at;
      field_ = -1;
      for (std::string& field : fields_) field.clear();
      return;
    }
    if (!inAddon_ || field_ >= 0) return;
    const char* const tags[] = {"name", "path", "disabled"};
    for (int k = 0; k < 3; ++k) {
      if (name == tags[k]) {
        field_ = k;
        fieldName_ = name;
        fields_[k].clear();
      }
    }
  }

  void EndTag(const std::string& name, size_t end) {
    if (field_ >= 0 && name == fieldName_) {
      field_ = -1;
      return;
    }
    if (!inAddon_ || name != "launch.addon") return;
    inAddon_ = false;
    field_ = -1;
    const std::string path = LowerTrimmed(fields_[1]);
    const size_t slash = path.find_last_of("/\\");
    const bool names =
        LowerTrimmed(fields_[0]) == "pelmora" || (slash == npos ? path : path.substr(slash + 1)) == "pelmora.dll";
    if (!names) return;
    reading_.listings.push_back({addonStart_, end});
    if (LowerTrimmed(fields_[2]) == "true") {
      reading_.disabled = true;
    } else {
      reading_.enabled = true;
    }
  }

  const std::string& s_;
  Reading reading_;
  bool inAddon_ = false;
  size_t addonStart_ = 0;
  int field_ = -1;  // 0 Name, 1 Path, 2 Disabled, or -1
  std::string fieldName_;
  std::string fields_[3];
};

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct Setup {
  std::optional<std::string> backup;
  std::optional<std::string> dllXml;
  bool leftoverTemporary;
  bool linkedDllXml;
  bool linkedTemporary;
  bool privateDllXml;
};

struct Stamp {
  ino_t inode;
  timespec modified;
  mode_t permissions;
};

Stamp StampOf(const std::string& path) {
  struct stat status = {};
  stat(path.c_str(), &status);
  return {status.st_ino, status.st_mtim, status.st_mode & 07777};
}

bool operator==(const Stamp& a, const Stamp& b) {
  return a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

// One folder as the input asks for it; returns dll.xml's stamp.
Stamp Arrange(const std::string& folder, const std::string& elsewhere, const Setup& setup) {
  mkdir(folder.c_str(), 0700);
  if (setup.dllXml) {
    if (setup.linkedDllXml) {
      Write(elsewhere + "/dll.xml", *setup.dllXml);
      Link(elsewhere + "/dll.xml", folder + "/dll.xml");
    } else {
      Write(folder + "/dll.xml", *setup.dllXml);
    }
    if (setup.privateDllXml) chmod((folder + "/dll.xml").c_str(), 0600);
  }
  if (setup.backup) Write(folder + "/dll.xml.before_Pelmora", *setup.backup);
  if (setup.linkedTemporary) {
    Link(elsewhere + "/keep-me", folder + "/dll.xml.tmp");
  } else if (setup.leftoverTemporary) {
    Write(folder + "/dll.xml.tmp", "half a dll.xml from a run that died");
  }
  return StampOf(folder + "/dll.xml");
}

enum class Verdict { Listed, Disabled, Failed };

// Checks one folder after the run against the rules.
// Checks that only dll.xml, the backup and the log are left in a folder,
// with the links of the input where they were. A regular temporary file of
// a run that died stays where no new dll.xml was written beside it.
void CheckNames(const std::string& folder, const Setup& setup, bool wroteBeside) {
  for (const std::string& name : Names(folder)) {
    if (name == "dll.xml.tmp" && (setup.linkedTemporary || (setup.leftoverTemporary && !wroteBeside))) continue;
    if (name != "dll.xml" && name != "dll.xml.before_Pelmora" && name != "Pelmora.log") Broken("left behind: " + name);
  }
  if (setup.linkedTemporary && LinkTarget(folder + "/dll.xml.tmp").empty()) Broken("the linked temporary file went");
  if (setup.linkedDllXml && LinkTarget(folder + "/dll.xml").empty()) Broken("dll.xml is no longer a link");
}

// A new dll.xml where there was none: the entry once, before the closing
// tag, CR LF line ends.
Verdict CheckNewDllXml(const Setup& setup, const std::optional<std::string>& dllXml,
                       const std::optional<std::string>& backup) {
  if (!setup.backup && backup) Broken("a backup without a dll.xml to back up");
  if (setup.linkedTemporary) {
    if (dllXml) Broken("a new dll.xml was written through a linked temporary file");
    return Verdict::Failed;
  }
  if (!dllXml) Broken("no new dll.xml");
  const std::string& text = *dllXml;
  const std::string entry = ExpectedEntry("\r\n");
  if (Occurrences(text, "\n") != Occurrences(text, "\r\n")) Broken("a new dll.xml has a line end other than CR LF");
  if (Occurrences(text, entry) != 1) Broken("a new dll.xml holds the entry other than once");
  if (Occurrences(text, kModule) != 2) Broken("a new dll.xml names the module outside the entry");
  if (text.compare(text.find(entry) + entry.size(), 19, "</SimBase.Document>") != 0) {
    Broken("the entry is not followed by the closing tag");
  }
  return Verdict::Listed;
}

// Checks one folder after the run against the rules.
Verdict Check(const std::string& folder, const Setup& setup, const Stamp& before) {
  const std::optional<std::string> dllXml = Read(folder + "/dll.xml");
  const std::optional<std::string> backup = Read(folder + "/dll.xml.before_Pelmora");
  if (setup.backup && backup != setup.backup) Broken("the existing backup was changed");
  if (!setup.dllXml) {
    CheckNames(folder, setup, true);
    return CheckNewDllXml(setup, dllXml, backup);
  }
  const std::string& old = *setup.dllXml;
  const Reading reading = Reader(old).Run();
  // The temporary file goes beside the file that dll.xml leads to.
  const bool blocked = setup.linkedTemporary && !setup.linkedDllXml;
  const bool adds = !reading.enabled && !reading.disabled && reading.entryAt != npos && !blocked;
  CheckNames(folder, setup, adds && !setup.linkedDllXml);
  if (!adds) {
    if (dllXml != old) Broken("dll.xml changed although no entry was to be added");
    if (!(StampOf(folder + "/dll.xml") == before)) Broken("dll.xml was rewritten although no entry was to be added");
    if (!setup.backup && backup) Broken("a backup was left by a run that added nothing");
    if (reading.enabled) return Verdict::Listed;
    return reading.disabled ? Verdict::Disabled : Verdict::Failed;
  }
  const std::string expected = old.substr(0, reading.entryAt) + (reading.breakBefore ? reading.lineEnd : "") +
                               ExpectedEntry(reading.lineEnd) + old.substr(reading.entryAt);
  if (dllXml != expected) Broken("dll.xml is not the old file plus exactly the entry");
  if (!setup.backup && backup != old) Broken("the backup differs from the old dll.xml");
  if (StampOf(folder + "/dll.xml").permissions != before.permissions) Broken("dll.xml lost its permissions");
  if (!setup.backup && StampOf(folder + "/dll.xml.before_Pelmora").permissions != before.permissions) {
    Broken("the backup has other permissions than dll.xml had");
  }
  return Verdict::Listed;
}

// dll.xml without its listings: an element's whole lines when nothing but
// spaces or tabs stand before it on its first line and after it on its last,
// otherwise its own bytes.
std::string WithoutListings(const std::string& s, const std::vector<std::pair<size_t, size_t>>& listings) {
  std::string kept;
  size_t at = 0;
  for (auto [from, to] : listings) {
    size_t lineStart = from;
    while (lineStart > 0 && (s[lineStart - 1] == ' ' || s[lineStart - 1] == '\t')) --lineStart;
    size_t after = to;
    while (after < s.size() && (s[after] == ' ' || s[after] == '\t')) ++after;
    size_t ending = npos;  // the length of the line end after it
    if (after == s.size()) ending = 0;
    if (after < s.size() && s[after] == '\n') ending = 1;
    if (after + 1 < s.size() && s[after] == '\r' && s[after + 1] == '\n') ending = 2;
    if ((lineStart == 0 || s[lineStart - 1] == '\n') && ending != npos) {
      from = lineStart;
      to = after + ending;
    }
    kept += s.substr(at, from - at);
    at = to;
  }
  return kept + s.substr(at);
}

enum class Removal { Removed, NotListed, Failed };

// Checks one folder after the removal that followed the registration:
// `before` is dll.xml as the registration left it (none: missing).
Removal CheckRemoval(const std::string& folder, const Setup& setup, const std::optional<std::string>& before,
                     const Stamp& stamp) {
  const std::optional<std::string> after = Read(folder + "/dll.xml");
  const std::optional<std::string> backup = Read(folder + "/dll.xml.before_Pelmora_removal");
  const Reading reading = before ? Reader(*before).Run() : Reading();
  const bool blocked = setup.linkedTemporary && !setup.linkedDllXml;
  if (reading.listings.empty() || blocked) {
    if (after != before) Broken("removal changed dll.xml although it could take nothing out");
    if (before && !(StampOf(folder + "/dll.xml") == stamp)) Broken("removal rewrote dll.xml for nothing");
    if (backup) Broken("a removal backup was left by a removal that changed nothing");
    return reading.listings.empty() ? Removal::NotListed : Removal::Failed;
  }
  if (after != WithoutListings(*before, reading.listings)) Broken("removal left other than dll.xml less its listings");
  if (backup != before) Broken("the removal backup differs from dll.xml before the removal");
  if (StampOf(folder + "/dll.xml").permissions != stamp.permissions) Broken("removal lost dll.xml's permissions");
  // What registering put at the start of a line, removing takes away again.
  if (setup.dllXml && !setup.backup && Read(folder + "/dll.xml.before_Pelmora") == setup.dllXml) {
    const Reading original = Reader(*setup.dllXml).Run();
    if (original.listings.empty() && !original.breakBefore && after != setup.dllXml) {
      Broken("registering and removing did not give back the original dll.xml");
    }
  }
  return Removal::Removed;
}

// Removes the module from the folders the registration worked on (empty:
// no such folder) and checks each against what the registration left.
void RemoveAndCheck(QuietPlatform& platform, const std::string& fsx, const std::string& fsxSe,
                    const std::string& elsewhere, const Setup& setup, const Setup& seSetup) {
  const auto before = [](const std::string& folder) {
    return folder.empty() ? std::nullopt : Read(folder + "/dll.xml");
  };
  const std::optional<std::string> fsxRegistered = before(fsx);
  const std::optional<std::string> seRegistered = before(fsxSe);
  const Stamp fsxStamp = StampOf(fsx + "/dll.xml");
  const Stamp seStamp = StampOf(fsxSe + "/dll.xml");
  const bool removed = RemoveModule(platform, kModule, "Addon Modules\\Pelmora.dll");
  CloseInstallLog();
  if (Read(elsewhere + "/keep-me") != kKeepMe) Broken("a removal wrote through a link");
  std::vector<Removal> removals;
  if (!fsx.empty()) removals.push_back(CheckRemoval(fsx, setup, fsxRegistered, fsxStamp));
  if (!fsxSe.empty()) removals.push_back(CheckRemoval(fsxSe, seSetup, seRegistered, seStamp));
  bool allRemoved = true;
  for (const Removal removal : removals) allRemoved = allRemoved && removal != Removal::Failed;
  if (removed != allRemoved) Broken(removed ? "removed where it should have failed" : "failed where it should not");
  if (platform.caption != (allRemoved ? "Success" : "ERROR")) Broken("the removal's message says " + platform.caption);
  for (const std::string& name : Names(fsx)) {
    if (name == "dll.xml.tmp" && (setup.linkedTemporary || setup.leftoverTemporary)) continue;
    if (name != "dll.xml" && name != "dll.xml.before_Pelmora" && name != "dll.xml.before_Pelmora_removal" &&
        name != "Pelmora.log") {
      Broken("left behind by the removal: " + name);
    }
  }
}

}  // namespace
}  // namespace pelmora::installer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmora::installer;
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  size_t at = 1;
  Setup setup;
  if (flags & 2) {
    if (size < at + 2) return 0;
    const size_t length = (data[at] | (data[at + 1] << 8)) & 0xFFF;
    at += 2;
    if (size < at + length) return 0;
    setup.backup = std::string(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }
  if (flags & 1) setup.dllXml = std::string(reinterpret_cast<const char*>(data + at), size - at);
  setup.leftoverTemporary = (flags & 4) != 0;
  setup.linkedDllXml = (flags & 16) != 0 && setup.dllXml.has_value();
  setup.linkedTemporary = (flags & 32) != 0;
  setup.privateDllXml = (flags & 128) != 0 && setup.dllXml.has_value();
  const bool fsxFolder = (flags & 8) == 0;
  const bool seFolder = (flags & 64) != 0;

  const std::string appData = Root() + "/appdata";
  const std::string elsewhere = Root() + "/elsewhere";
  const std::string fsx = appData + "/Microsoft/FSX";
  const std::string fsxSe = appData + "/Microsoft/FSX-SE";
  Empty(fsx);
  Empty(fsxSe);
  Empty(elsewhere);
  Empty(appData + "/Microsoft");
  mkdir(appData.c_str(), 0700);
  mkdir((appData + "/Microsoft").c_str(), 0700);
  mkdir(elsewhere.c_str(), 0700);
  Write(elsewhere + "/keep-me", kKeepMe);
  Setup seSetup = setup;
  seSetup.backup.reset();
  seSetup.linkedDllXml = false;
  const Stamp fsxBefore = fsxFolder ? Arrange(fsx, elsewhere, setup) : Stamp{};
  const Stamp seBefore = seFolder ? Arrange(fsxSe, elsewhere, seSetup) : Stamp{};

  QuietPlatform platform;
  platform.appData = appData;
  const bool registered = RegisterModule(platform, kModule, "Addon Modules\\Pelmora.dll");
  CloseInstallLog();

  if (Read(elsewhere + "/keep-me") != kKeepMe) Broken("a write went through a link");
  for (const std::string& name : Names(elsewhere)) {
    if (name != "keep-me" && name != "dll.xml") Broken("left behind beside the linked dll.xml: " + name);
  }
  if (!fsxFolder && !seFolder) {
    if (registered) Broken("registered without an FSX folder");
    if (Names(appData + "/Microsoft").size() != 0) Broken("left files behind without an FSX folder");
    return 0;
  }
  std::vector<Verdict> verdicts;
  if (fsxFolder) verdicts.push_back(Check(fsx, setup, fsxBefore));
  if (seFolder) verdicts.push_back(Check(fsxSe, seSetup, seBefore));
  bool allListed = true;
  bool anyFailed = false;
  bool anyDisabled = false;
  for (const Verdict verdict : verdicts) {
    allListed = allListed && verdict == Verdict::Listed;
    anyFailed = anyFailed || verdict == Verdict::Failed;
    anyDisabled = anyDisabled || verdict == Verdict::Disabled;
  }
  if (registered != allListed) Broken(registered ? "registered where it should not" : "refused where it should not");
  const std::string caption = anyFailed ? "ERROR" : anyDisabled ? "Warning" : "Success";
  if (platform.caption != caption) Broken("the message says " + platform.caption + ", not " + caption);

  // Then the module is removed again, from what the registration left.
  RemoveAndCheck(platform, fsxFolder ? fsx : "", seFolder ? fsxSe : "", elsewhere, setup, seSetup);
  return 0;
}
