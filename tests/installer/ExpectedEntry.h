// The module's <Launch.Addon> entry as the unit tests and the fuzzer expect
// it in dll.xml. Written out here on purpose, apart from the installer's own
// text, so that a change to either shows up as a failing test.
#pragma once

#include <string>

namespace pelmora::installer {

// The eight lines, each ending with `lineEnd`.
inline std::string ExpectedEntry(const std::string& lineEnd) {
  const char* const lines[] = {
      "  <Launch.Addon>",
      "    <Name>Pelmora</Name>",
      "    <Disabled>False</Disabled>",
      "    <ManualLoad>False</ManualLoad>",
      "    <Path>Addon Modules\\Pelmora.dll</Path>",
      "    <DllStartName>module_init</DllStartName>",
      "    <DllStopName>module_deinit</DllStopName>",
      "  </Launch.Addon>",
  };
  std::string entry;
  for (const char* line : lines) entry += line + lineEnd;
  return entry;
}

}  // namespace pelmora::installer
