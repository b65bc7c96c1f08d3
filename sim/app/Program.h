// What pelmora-sim does with its command line: a window, or headless
// pictures and scripts. Errors are one line on stderr and status 2.
#pragma once

#include <string>
#include <vector>

namespace sim {

int RunProgram(const std::vector<std::string>& args);

}  // namespace sim
