// pelmora-sim: loads the Pelmora module as FSX does and shows its scope.
#include <string>
#include <vector>

#include "Program.h"

int main(int argc, char** argv) { return sim::RunProgram(std::vector<std::string>(argv + 1, argv + argc)); }
