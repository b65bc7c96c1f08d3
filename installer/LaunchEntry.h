#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "DllXmlScan.h"

namespace pelmora::installer {

// Writing dll.xml with the module's <Launch.Addon> entry, or without its
// listings. The writers replace dll.xml only after the new file has been
// written in full; when they fail, dll.xml keeps the bytes it had. Failures
// are logged.

enum class EntryResult {
  Done,
  TargetUnwritable,  // the new dll.xml could not be created, written or moved into place
};

// The entry's eight lines, each ending with `lineEnd`.
std::string LaunchEntry(const std::string& moduleName, const std::string& modulePath, const std::string& lineEnd);

// The copy step: dll.xml becomes `oldBytes` with `entry` inserted at byte
// `at`, every other byte as it was, and keeps its permissions.
EntryResult InsertLaunchEntry(const std::string& dllXmlPath, const std::string& oldBytes, std::size_t at,
                              const std::string& entry);

// Replaces dll.xml with `bytes`, keeping its permissions.
EntryResult ReplaceDllXml(const std::string& dllXmlPath, std::string_view bytes);

// `bytes` without the listed elements: the whole lines of an element that
// stands on lines of its own (nothing but spaces or tabs before it on its
// first line and after it on its last), only its own bytes where it shares
// a line with other text. Every other byte stays.
std::string WithoutListings(const std::string& bytes, const std::vector<ListingSpan>& listings);

// For a user without any dll.xml: writes the smallest dll.xml of the form FSX
// uses, holding only the entry, with CR LF line ends.
EntryResult WriteNewDllXml(const std::string& dllXmlPath, const std::string& moduleName, const std::string& modulePath);

}  // namespace pelmora::installer
