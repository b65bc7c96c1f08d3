// The draw parameters a gauge file gives the PELMORA:Draw element, and the
// names the module declares them under.
#pragma once

#include <string>
#include <vector>

#include "Parameters.h"

namespace sim {

// The eight names in the module's id order.
extern const char* const kDrawParameterNames[8];

// Sets the named parameter from a number: bools are non-zero, integers are
// truncated towards zero. False for a name the module does not declare.
bool SetDrawParameter(DrawParameters& parameters, const std::string& name, double value);

// Reads the CustomDraw element named "PELMORA:Draw" of a gauge document
// and the constant <Value> of each of its CustomDrawParam children. A value
// that is an expression (anything but a single number) cannot be worked out
// here: it is left unsupplied, so the module keeps its own, and a note says
// so, one line per parameter. False with error when the document is not
// well-formed or has no such element. Notes and errors begin with the
// document's name and the line: "scope.xml:14: ...".
bool ParseGaugeParameters(const std::string& document, const std::string& documentName, DrawParameters& parameters,
                          std::vector<std::string>& notes, std::string& error);

// The same for a file.
bool LoadGaugeParameters(const std::string& path, DrawParameters& parameters, std::vector<std::string>& notes,
                         std::string& error);

}  // namespace sim
