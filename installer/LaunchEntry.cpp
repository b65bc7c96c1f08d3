#include "LaunchEntry.h"

#include "InstallLog.h"
#include "TextFiles.h"

#include <cstdio>

namespace pelmora::installer {

namespace {

constexpr char kClosingTag[] = "</SimBase.Document>";
constexpr std::size_t kClosingTagBytes = sizeof kClosingTag - 1;

constexpr char kNewDllXmlHead[] =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\n"
    "  <Descr>Launch</Descr>\n"
    "  <Filename>dll.xml</Filename>\n"
    "  <Disabled>False</Disabled>\n"
    "  <Launch.ManualLoad>False</Launch.ManualLoad>\n";

void LogOpenFailure() { WriteLogLine("Problem in opening files...\n"); }

std::string LaunchEntry(const std::string& moduleName, const std::string& modulePath) {
  std::string entry = "  <Launch.Addon>\n";
  entry += "    <Name>" + moduleName + "</Name>\n";
  entry += "    <Disabled>False</Disabled>\n";
  entry += "    <ManualLoad>False</ManualLoad>\n";
  entry += "    <Path>" + modulePath + "</Path>\n";
  entry += "    <DllStartName>module_init</DllStartName>\n";
  entry += "    <DllStopName>module_deinit</DllStopName>\n";
  entry += "  </Launch.Addon>\n";
  return entry;
}

char AsciiLower(char byte) { return (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte; }

// Looks at the start of a whole line, so an indented closing tag counts and
// text that merely continues a long line does not.
bool StartsWithClosingTag(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line.size() - start < kClosingTagBytes) {
    return false;
  }
  for (std::size_t i = 0; i < kClosingTagBytes; ++i) {
    if (AsciiLower(line[start + i]) != AsciiLower(kClosingTag[i])) {
      return false;
    }
  }
  return true;
}

struct CopySummary {
  bool alreadyListed = false;
  bool entryWritten = false;
};

// Copies line by line. The pieces of a line are held back until the line is
// complete, because only then is it known whether the entry goes before it.
class EntryCopier {
 public:
  EntryCopier(ReplacementFile& target, const std::string& moduleName, const std::string& modulePath)
      : target_(target), moduleName_(moduleName), entry_(LaunchEntry(moduleName, modulePath)) {}

  void AddPiece(const std::string& piece) {
    // A name split between two pieces of a long line is found in the
    // piece where it ends: the search starts just far enough back.
    const std::size_t overlap = moduleName_.size() - 1;
    const std::size_t searchFrom = line_.size() > overlap ? line_.size() - overlap : 0;
    line_ += piece;
    if (line_.find(moduleName_, searchFrom) != std::string::npos) {
      WriteLogLine("Module name already in dll.xml\n");
      summary_.alreadyListed = true;
    }
    if (piece.back() == '\n') {
      FinishLine();
    }
  }

  // Ends a last line that has no line end.
  CopySummary Finish() {
    if (!line_.empty()) {
      FinishLine();
    }
    return summary_;
  }

 private:
  // Once written, the entry lists the module: a second closing-tag line
  // (in a damaged file) gets no second entry.
  void FinishLine() {
    if (!summary_.alreadyListed && !summary_.entryWritten && StartsWithClosingTag(line_)) {
      target_.WriteText(entry_);
      summary_.entryWritten = true;
    }
    target_.WriteText(line_);
    line_.clear();
  }

  ReplacementFile& target_;
  const std::string& moduleName_;
  const std::string entry_;
  std::string line_;
  CopySummary summary_;
};

EntryResult CommitDllXml(ReplacementFile& target) {
  if (!target.Commit()) {
    WriteLogLine("Problem in writing files...\n");
    return EntryResult::TargetUnwritable;
  }
  return EntryResult::Done;
}

}  // namespace

EntryResult InsertLaunchEntry(const std::string& sourcePath, const std::string& dllXmlPath,
                              const std::string& moduleName, const std::string& modulePath) {
  FileHandle source = OpenFile(sourcePath, "rb");
  if (!source) {
    LogOpenFailure();
    return EntryResult::SourceUnreadable;
  }
  ReplacementFile target(dllXmlPath);
  if (!target.IsOpen()) {
    LogOpenFailure();
    return EntryResult::TargetUnwritable;
  }
  EntryCopier copier(target, moduleName, modulePath);
  PieceReader reader(source.get());
  std::string piece;
  while (reader.Next(piece)) {
    copier.AddPiece(piece);
  }
  const CopySummary summary = copier.Finish();
  if (reader.Failed()) {
    WriteLogLine("Problem in reading files...\n");
    return EntryResult::SourceUnreadable;
  }
  if (!summary.entryWritten && !summary.alreadyListed) {
    WriteLogLine("Closing tag not found in dll.xml\n");
    return EntryResult::NoClosingTag;
  }
  // Windows refuses to replace a file that is still open, and the source
  // is usually dll.xml itself.
  source.Close();
  return CommitDllXml(target);
}

EntryResult WriteNewDllXml(const std::string& dllXmlPath, const std::string& moduleName,
                           const std::string& modulePath) {
  ReplacementFile target(dllXmlPath);
  if (!target.IsOpen()) {
    LogOpenFailure();
    return EntryResult::TargetUnwritable;
  }
  target.WriteText(kNewDllXmlHead + LaunchEntry(moduleName, modulePath) + kClosingTag + "\n");
  return CommitDllXml(target);
}

}  // namespace pelmora::installer
