// Enough of the gauge XML's reverse-Polish script language to run the
// sample gauge's scripts in tests: numbers, 'strings', (L:NAME, unit)
// variables read and written (>L:...), the aircraft's (A:NAME, unit), the
// mouse (M:X), (M:Y), (M:Event), arithmetic, comparisons, and/or/!, abs,
// min/max, scmp, registers sp0/s0/l0, and if{ ... } els{ ... }. Anything
// else fails the run, so a script that strays outside this subset is
// noticed rather than misread.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rpn {

struct Machine {
  std::map<std::string, double> variables;  // L: variables by name
  std::map<std::string, double> aircraft;   // A: variables by "NAME, unit"; others fail the run
  std::vector<std::string> written;         // names in the order they were written
  double mouseX = 0.0;
  double mouseY = 0.0;
  std::string mouseEvent = "LeftSingle";

  // Runs a script; false with a message on anything it does not know.
  bool Run(const std::string& script, std::string& error);

  // What a <Text>'s <String> shows: its plain text, and each %(script)%!s!
  // as the text the script leaves on top of the stack.
  bool Show(const std::string& string, std::string& shown, std::string& error);
};

}  // namespace rpn
