// The text of map.log: what a load of the sector files did, for the user who
// wants to know why a line is missing.
#pragma once

#include <string_view>

#include "sectors/FlatArray.h"
#include "sectors/LoadReport.h"

namespace pelmora::sectors {

// Appends the log's text (UTF-8, CR LF line ends); false when it could not
// all be had in memory.
bool FormatMapLog(const LoadReport& report, std::string_view folder, FlatArray<char>& text);

}  // namespace pelmora::sectors
