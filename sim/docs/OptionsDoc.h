// docs/OPTIONS.md, the list of the scope's option variables, written from
// the module's own table of them (kOptions), so that the names, defaults
// and ranges in the doc are the ones the module reads and clamps with.
#pragma once

#include <string>

namespace pelmora::docs {

// The page as Markdown; a row of the table that the page has no words for
// gives a line saying so, which the doc test rejects.
std::string OptionsMarkdown();

}  // namespace pelmora::docs
