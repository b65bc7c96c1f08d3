// The draw parameters a gauge file gives the PELMORA:Draw element, the names
// the module declares them under, and the values pelmora-sim lets through.
#pragma once

#include <string>
#include <vector>

#include "Parameters.h"

namespace sim {

// The module's declared types.
enum class ParameterKind { Bool, Int, Double };

// A draw parameter and the values the simulator hands the module: bools 0
// or 1, integers whole numbers, all within low..high. The module copes with
// any value; these are what a gauge sensibly gives (a font of 1e308 points
// only makes Pango complain).
struct DrawParameterRule {
  const char* name;
  ParameterKind kind;
  double low;
  double high;
};

// The eight in the module's id order.
extern const DrawParameterRule kDrawParameters[8];

// The rule of that name (exact case), or null for a name the module does
// not declare.
const DrawParameterRule* FindDrawParameter(const std::string& name);

// Stores value for the named parameter: bools as non-zero. Returns "" when
// it is stored, otherwise what is wrong, e.g. "'Sweeps' is not a draw
// parameter", "RangeFontSize must be 1 to 72, not 500" or "LabelPosition
// must be a whole number, 0 to 4, not 1.5"; then nothing is stored.
std::string SetDrawParameter(DrawParameters& parameters, const std::string& name, double value);

// The values a rule lets through, in words: "0 to 255 (whole)", "0 or 1".
std::string RangeText(const DrawParameterRule& rule);

// Reads the draw parameters of the CustomDraw element named "PELMORA:Draw"
// (in any letter case) the way FSX's loader reads them for the document's
// format:
// - FS2004 format, root <Gauge>: a constant is an attribute of the element
//   (Sweep="Yes", Thickness="2"; bools take Yes/No, True/False, 1/0), a
//   changing value a child element named after the parameter that holds a
//   script (<Sweep>(L:ShowSweep, bool)</Sweep>);
// - FSX schema, root <SimBase.Document>: <CustomDrawParam Name="Sweep">
//   children, each with a <Value> script.
// A script that is one decimal number is that value. Any other script
// cannot be worked out here: the parameter is left unsupplied, so the
// module keeps its own, and a note says so, one line per parameter; so do
// names the module does not declare, which are ignored. False with error
// when the document is not well-formed, is of neither format, has no such
// element, writes a parameter in the other format's form, gives one twice,
// or gives a value outside its range. Notes and errors begin with the
// document's name and the line: "scope.xml:14: ...".
bool ParseGaugeParameters(const std::string& document, const std::string& documentName, DrawParameters& parameters,
                          std::vector<std::string>& notes, std::string& error);

// The same for a file (read as ReadInputFile reads it).
bool LoadGaugeParameters(const std::string& path, DrawParameters& parameters, std::vector<std::string>& notes,
                         std::string& error);

}  // namespace sim
