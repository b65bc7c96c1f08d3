#pragma once

#include <cstddef>
#include <string>

namespace pelmora::installer {

// What the installer needs to know about a dll.xml before it changes
// anything: whether the module is listed already, and where its entry would
// go. The file is not parsed as XML; it is read as bytes with just enough
// markup recognised to tell elements from comments, CDATA sections,
// processing instructions and the inside of tags.

enum class Listing {
  None,     // no <Launch.Addon> element names the module
  Enabled,  // one names it and is not disabled
  Disabled  // every one that names it has <Disabled>True</Disabled>
};

struct DllXmlLayout {
  Listing listing = Listing::None;
  // Start of the first line that begins, after spaces or tabs, with
  // "</SimBase.Document>" (any letter case) outside comments, CDATA and
  // tags; npos when there is none.
  std::size_t closingLine = std::string::npos;
  // How that line ends: "\n" or "\r\n" ("\r\n" when it has no line end).
  std::string lineEnd = "\r\n";
};

// A <Launch.Addon> element names the module when its <Name> is `moduleName`
// or the file name at the end of its <Path> is `moduleFileName` (letter case
// and surrounding blanks ignored). Only elements that end before the
// closing-tag line count; without such a line, every element in the file.
DllXmlLayout ScanDllXml(const std::string& bytes, const std::string& moduleName, const std::string& moduleFileName);

// "Pelmora.dll" from "Addon Modules\Pelmora.dll": after the last \ or /.
std::string FileNameOf(const std::string& path);

}  // namespace pelmora::installer
