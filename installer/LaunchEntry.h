#pragma once

#include <string>

namespace pelmora::installer {

// Writing the module's <Launch.Addon> entry into FSX's dll.xml. Both
// functions replace dll.xml only after the new file has been written in full;
// whatever they return other than Done, dll.xml keeps the bytes it had.

enum class EntryResult {
  Done,              // dll.xml holds the entry, or already named the module
  SourceUnreadable,  // the file to copy from could not be opened or read
  TargetUnwritable,  // the new dll.xml could not be created, written or moved into place
  NoClosingTag,      // no line begins with the closing tag, so the entry has no place
};

// The copy step: copies `sourcePath` into `dllXmlPath` line by line, with
// each line end as CR LF and every other byte unchanged, and writes the entry
// once, before the first line that begins with "</SimBase.Document>" (in any
// letter case, after any spaces or tabs), unless the module name already
// appears in the file up to the end of that line. Logs each piece that
// contains the module name.
EntryResult InsertLaunchEntry(const std::string& sourcePath, const std::string& dllXmlPath,
                              const std::string& moduleName, const std::string& modulePath);

// For a user without any dll.xml: writes the smallest dll.xml of the form FSX
// uses, holding only the entry.
EntryResult WriteNewDllXml(const std::string& dllXmlPath, const std::string& moduleName, const std::string& modulePath);

}  // namespace pelmora::installer
