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
  ReplacementFile target(dllXmlPath, dllXmlPath);
  if (target.IsOpen()) {
    const std::string_view old(oldBytes);
    target.WriteBytes(old.substr(0, at));
    target.WriteBytes(entry);
    target.WriteBytes(old.substr(at));
  }
  return Commit(target);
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
