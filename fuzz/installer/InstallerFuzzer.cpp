// The registration run on arbitrary dll.xml bytes and leftovers of earlier
// runs, in a real folder (on tmpfs when there is one). The first input byte
// says which files exist beforehand: bit 0 dll.xml, bit 1 the backup
// "dll.xml.before_Pelmora", bit 2 a temporary "dll.xml.tmp" of a run that
// died, bit 3 clear: no FSX folder at all. With a backup, the next two bytes
// are its length (little-endian, up to 4095) and its bytes follow; the rest
// is dll.xml.
//
// Afterwards, by the installer's rules:
// - dll.xml read as text (CR LF as LF) gains exactly the eight entry lines,
//   directly before the first line that begins with the closing tag (after
//   spaces or tabs, in any letter case), and every line end is written as
//   CR LF; or it gains nothing when the module name appears up to and
//   including that line; or, with no such line and no name, the run is
//   refused and dll.xml keeps its bytes exactly.
// - Without dll.xml a new one holds the entry once, before its closing tag.
// - A backup that existed keeps its bytes; otherwise a successful run on an
//   existing dll.xml leaves a backup byte-identical to the old dll.xml, and
//   every other run leaves none.
// - No temporary file is left behind.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ExpectedEntry.h"
#include "InstallLog.h"
#include "RegisterModule.h"
#include "SetupPlatform.h"

namespace pelmora::installer {
namespace {

const std::string kModule = "Pelmora";
const std::string kEntry = ExpectedEntry("\n");
const std::string kClosingTag = "</simbase.document>";

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "installer_fuzzer: %s\n", what.c_str());
  std::abort();
}

class QuietPlatform final : public SetupPlatform {
 public:
  std::string appData;
  bool FindAppDataFolder(std::string& folder) override {
    folder = appData;
    return true;
  }
  void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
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
  Empty(Root() + "/appdata/Microsoft/FSX");
  Empty(Root() + "/appdata/Microsoft");
  Empty(Root() + "/appdata");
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

// dll.xml as the installer reads it: CR LF is one line end.
std::string AsText(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

std::string WithCrLf(const std::string& text) {
  std::string bytes;
  for (const char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

bool BeginsWithClosingTag(const std::string& line) {
  size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  if (line.size() - start < kClosingTag.size()) return false;
  for (size_t i = 0; i < kClosingTag.size(); ++i) {
    char c = line[start + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kClosingTag[i]) return false;
  }
  return true;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// What dll.xml should hold after a run on `old`; nullopt when the run must
// be refused (dll.xml then keeps its bytes).
std::optional<std::string> Expected(const std::string& old) {
  const std::string text = AsText(old);
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    lineEnd = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    if (BeginsWithClosingTag(text.substr(lineStart, lineEnd - lineStart))) {
      if (text.substr(0, lineEnd).find(kModule) != std::string::npos) return WithCrLf(text);
      return WithCrLf(text.substr(0, lineStart) + kEntry + text.substr(lineStart));
    }
    lineStart = lineEnd;
  }
  if (text.find(kModule) != std::string::npos) return WithCrLf(text);
  return std::nullopt;
}

}  // namespace
}  // namespace pelmora::installer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmora::installer;
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  size_t at = 1;
  std::optional<std::string> oldBackup;
  if (flags & 2) {
    if (size < at + 2) return 0;
    const size_t length = (data[at] | (data[at + 1] << 8)) & 0xFFF;
    at += 2;
    if (size < at + length) return 0;
    oldBackup = std::string(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }
  std::optional<std::string> oldDllXml;
  if (flags & 1) oldDllXml = std::string(reinterpret_cast<const char*>(data + at), size - at);
  const bool fsxFolder = (flags & 8) == 0;

  const std::string appData = Root() + "/appdata";
  const std::string fsx = appData + "/Microsoft/FSX";
  Empty(fsx);
  Empty(appData + "/Microsoft");
  mkdir(appData.c_str(), 0700);
  if (fsxFolder) {
    mkdir((appData + "/Microsoft").c_str(), 0700);
    mkdir(fsx.c_str(), 0700);
    if (oldDllXml) Write(fsx + "/dll.xml", *oldDllXml);
    if (oldBackup) Write(fsx + "/dll.xml.before_Pelmora", *oldBackup);
    if (flags & 4) Write(fsx + "/dll.xml.tmp", "half a dll.xml from a run that died");
  }

  QuietPlatform platform;
  platform.appData = appData;
  const bool registered = RegisterModule(platform, kModule, "Addon Modules\\Pelmora.dll");
  CloseInstallLog();

  if (!fsxFolder) {
    if (registered) Broken("registered without an FSX folder");
    if (!Names(appData).empty()) Broken("left files behind without an FSX folder");
    return 0;
  }
  const std::optional<std::string> dllXml = Read(fsx + "/dll.xml");
  const std::optional<std::string> backup = Read(fsx + "/dll.xml.before_Pelmora");
  for (const std::string& name : Names(fsx)) {
    if (name != "dll.xml" && name != "dll.xml.before_Pelmora" && name != "Pelmora.log") Broken("left behind: " + name);
  }
  if (!dllXml) Broken("no dll.xml after the run");

  if (!oldDllXml) {
    const std::string text = AsText(*dllXml);
    if (!registered) Broken("a new dll.xml was refused");
    if (*dllXml != WithCrLf(text)) Broken("a new dll.xml has a line end other than CR LF");
    if (Occurrences(text, kEntry) != 1) Broken("a new dll.xml holds the entry other than once");
    if (Occurrences(text, kModule) != Occurrences(kEntry, kModule))
      Broken("a new dll.xml names the module outside the entry");
    if (!BeginsWithClosingTag(text.substr(text.find(kEntry) + kEntry.size())))
      Broken("the entry is not followed by the closing tag");
  } else {
    const std::optional<std::string> expected = Expected(*oldDllXml);
    if (registered != expected.has_value())
      Broken(registered ? "registered where it should refuse" : "refused a dll.xml it can register");
    if (*dllXml != expected.value_or(*oldDllXml)) Broken("dll.xml is not the old file plus exactly the entry");
  }

  if (oldBackup) {
    if (backup != oldBackup) Broken("the existing backup was changed");
  } else if (oldDllXml && registered) {
    if (backup != oldDllXml) Broken("the backup differs from the old dll.xml");
  } else if (backup) {
    Broken("a backup was left by a run that made none or failed");
  }
  return 0;
}
