#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pelmora::installer {

// What the installer needs to know about a dll.xml before it changes
// anything: whether the module is listed already, and where its entry would
// go. The file is not parsed as XML; it is read as bytes with just enough
// markup recognised to tell elements from comments, CDATA sections,
// processing instructions, declarations (a DOCTYPE with its internal subset)
// and the inside of tags.

enum class Listing {
  None,     // no <Launch.Addon> element names the module
  Enabled,  // one names it and is not disabled
  Disabled  // every one that names it has <Disabled>True</Disabled>
};

// Where a <Launch.Addon> element that names the module stands: from the '<'
// of its start tag to just after the '>' of its end tag.
struct ListingSpan {
  std::size_t start;
  std::size_t end;
};

struct DllXmlLayout {
  Listing listing = Listing::None;
  // Every element that names the module, disabled or not, in file order.
  std::vector<ListingSpan> listings;
  // Where the entry goes, before the first closing tag "</SimBase.Document>"
  // (any letter case, blanks allowed before its '>') outside comments, CDATA
  // and other markup: the start of the tag's line when only spaces or tabs
  // come before the tag there, otherwise the tag itself. npos when there is
  // no closing tag.
  std::size_t entryAt = std::string::npos;
  // Text comes before the tag on its line, so the entry must start with a
  // line end to stand on lines of its own.
  bool breakBefore = false;
  // How the tag's line ends: "\n" or "\r\n" ("\r\n" when it has no line end).
  std::string lineEnd = "\r\n";
};

// A <Launch.Addon> element names the module when its <Name> is `moduleName`
// or the file name at the end of its <Path> is `moduleFileName` (letter case
// and surrounding blanks ignored). Only elements that end before the
// closing tag count; without one, every element in the file.
DllXmlLayout ScanDllXml(const std::string& bytes, const std::string& moduleName, const std::string& moduleFileName);

// "Pelmora.dll" from "Addon Modules\Pelmora.dll": after the last \ or /.
std::string FileNameOf(const std::string& path);

}  // namespace pelmora::installer
