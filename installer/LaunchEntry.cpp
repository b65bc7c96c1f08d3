/*
 * Builds the bytes of dll.xml in memory, with an entry inserted or listings cut out, and writes
 * them through a ReplacementFile. The writing functions all end in Commit, which logs a failure
 * and turns it into an EntryResult. WithoutListings only computes bytes; writing them is a
 * separate call.
 */
#include "LaunchEntry.h"

#include "InstallLog.h"
#include "TextFiles.h"

namespace pelmora::installer {

namespace {

constexpr char kNewDllXmlHead[] =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "  <Descr>Launch</Descr>\r\n"
    "  <Filename>dll.xml</Filename>\r\n"
    "  <Disabled>False</Disabled>\r\n"
    "  <Launch.ManualLoad>False</Launch.ManualLoad>\r\n";
constexpr char kNewDllXmlTail[] = "</SimBase.Document>\r\n";

// Asks IsOpen again, so a caller can skip writing to a target that did not open and still have the
// failure logged here.
EntryResult Commit(ReplacementFile& target) {
  if (!target.IsOpen()) {
    WriteLogLine("Problem in opening files...\n");
    return EntryResult::TargetUnwritable;
  }
  if (!target.Commit()) {
    WriteLogLine("Problem in writing files...\n");
    return EntryResult::TargetUnwritable;
  }
  return EntryResult::Done;
}

bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

// The bytes that go with one listing: [from, to).
struct LinesCut {
  std::size_t from;
  std::size_t to;
};

// Widens the listing over the blanks on both sides, then takes the whole line only if line
// boundaries follow them. In "A\r\n  <X/>\r\nB" the listing [5, 9) becomes [3, 11), which leaves
// "A\r\nB".
LinesCut CutFor(const std::string& bytes, const ListingSpan& listing) {
  std::size_t lineStart = listing.start;
  while (lineStart > 0 && IsBlank(bytes[lineStart - 1])) --lineStart;
  std::size_t lineEnd = listing.end;
  while (lineEnd < bytes.size() && IsBlank(bytes[lineEnd])) ++lineEnd;
  const bool alone = lineStart == 0 || bytes[lineStart - 1] == '\n';
  // A last line without a line end: the break before it stays.
  if (alone && lineEnd == bytes.size()) return {lineStart, lineEnd};
  if (alone && bytes[lineEnd] == '\n') return {lineStart, lineEnd + 1};
  if (alone && bytes.compare(lineEnd, 2, "\r\n") == 0) return {lineStart, lineEnd + 2};
  // Other text shares the line, so the blanks around the element stay too.
  return {listing.start, listing.end};
}

}  // namespace

std::string LaunchEntry(const std::string& moduleName, const std::string& modulePath, const std::string& lineEnd) {
  std::string entry = "  <Launch.Addon>" + lineEnd;
  entry += "    <Name>" + moduleName + "</Name>" + lineEnd;
  entry += "    <Disabled>False</Disabled>" + lineEnd;
  entry += "    <ManualLoad>False</ManualLoad>" + lineEnd;
  entry += "    <Path>" + modulePath + "</Path>" + lineEnd;
  entry += "    <DllStartName>module_init</DllStartName>" + lineEnd;
  entry += "    <DllStopName>module_deinit</DllStopName>" + lineEnd;
  entry += "  </Launch.Addon>" + lineEnd;
  return entry;
}

EntryResult InsertLaunchEntry(const std::string& dllXmlPath, const std::string& oldBytes, std::size_t at,
                              const std::string& entry) {
  // `at` may equal the size, which appends the entry; a larger value makes substr throw
  // std::out_of_range before any file is opened.
  return ReplaceDllXml(dllXmlPath, oldBytes.substr(0, at) + entry + oldBytes.substr(at));
}

EntryResult ReplaceDllXml(const std::string& dllXmlPath, std::string_view bytes) {
  ReplacementFile target(dllXmlPath, dllXmlPath);
  if (target.IsOpen()) target.WriteBytes(bytes);
  return Commit(target);
}

// Copies the gaps between cuts. The listings must be in ascending order without overlap, or
// `cut.from - at` wraps around to a huge count. With no listings the result equals `bytes`.
std::string WithoutListings(const std::string& bytes, const std::vector<ListingSpan>& listings) {
  std::string kept;
  std::size_t at = 0;
  for (const ListingSpan& listing : listings) {
    const LinesCut cut = CutFor(bytes, listing);
    kept.append(bytes, at, cut.from - at);
    at = cut.to;
  }
  kept.append(bytes, at, std::string::npos);
  return kept;
}

EntryResult WriteNewDllXml(const std::string& dllXmlPath, const std::string& moduleName,
                           const std::string& modulePath) {
  ReplacementFile target(dllXmlPath, "");
  if (target.IsOpen()) {
    target.WriteBytes(kNewDllXmlHead + LaunchEntry(moduleName, modulePath, "\r\n") + kNewDllXmlTail);
  }
  return Commit(target);
}

}  // namespace pelmora::installer
