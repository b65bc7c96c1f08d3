/*
 * Turns a gauge document into draw parameters: the XML is parsed into a tree, the PELMORA:Draw
 * element is searched for, and the root element's name decides which of two readers walks its
 * attributes and children. Both readers hand names and texts to one Collector, which looks up the
 * rule, refuses repeats, parses the number and stores it through SetDrawParameter. Problems take
 * two paths: a note is added and reading goes on, or an error is set and false travels back up
 * through the callers.
 */
#include "GaugeFile.h"

#include <cctype>
#include <set>
#include <sstream>

#include "InputFile.h"
#include "Numbers.h"
#include "Xml.h"

namespace sim {

// The position of a row is its identity: SetDrawParameter switches on the index, so moving or
// inserting a row without changing the cases there would store values in the wrong fields. low and
// high are both inclusive.
const DrawParameterRule kDrawParameters[8] = {
    {"Brightness", ParameterKind::Int, 0.0, 255.0},       // stored by the module, changes nothing
    {"Thickness", ParameterKind::Double, 0.0, 50.0},      // target pens, design units
    {"BckThickness", ParameterKind::Double, 0.0, 50.0},   // rings, azimuth lines and sweep
    {"RangeRings", ParameterKind::Bool, 0.0, 1.0},        // rings and azimuth lines shown
    {"Sweep", ParameterKind::Bool, 0.0, 1.0},             // the sweep line shown
    {"LabelPosition", ParameterKind::Int, 0.0, 4.0},      // above, below, left, right, by slot
    {"RangeFontSize", ParameterKind::Double, 1.0, 72.0},  // points
    {"LabelFontSize", ParameterKind::Double, 1.0, 72.0},
};

const DrawParameterRule* FindDrawParameter(const std::string& name) {
  for (const DrawParameterRule& rule : kDrawParameters) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

namespace {

// A stream's default format has six significant digits and no trailing zeros, so 72.0 shows as
// "72".
std::string Show(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

// Only Int gets the "(whole)" suffix: LabelPosition gives "0 to 4 (whole)", Thickness gives "0 to
// 50".
std::string RangeText(const DrawParameterRule& rule) {
  if (rule.kind == ParameterKind::Bool) return "0 or 1";
  return Show(rule.low) + " to " + Show(rule.high) + (rule.kind == ParameterKind::Int ? " (whole)" : "");
}

// Checks come first and the store last, so a refused value leaves the parameters as they were.
std::string SetDrawParameter(DrawParameters& parameters, const std::string& name, double value) {
  const DrawParameterRule* rule = FindDrawParameter(name);
  if (rule == nullptr) return "'" + Excerpt(name) + "' is not a draw parameter";
  // Bool counts as whole too, so 0.5 for Sweep is refused although it lies within 0 to 1.
  const bool whole = rule->kind != ParameterKind::Double;
  // Written as a negated "inside" test so that NaN, which fails every comparison, is refused. The
  // range test must also come before the cast to int, which is undefined for values an int cannot
  // hold. LabelPosition at 1.5 passes the range but not the cast: 1.5 is not 1.
  if (!(value >= rule->low && value <= rule->high) ||
      (whole && value != static_cast<double>(static_cast<int>(value)))) {
    return name + " must be " + RangeText(*rule) + ", not " + Show(value);
  }
  // FindDrawParameter returns a pointer into kDrawParameters, so the difference is the row's
  // index: "Sweep" is row 4.
  switch (rule - kDrawParameters) {
    case 0: parameters.brightness = static_cast<int32_t>(value); break;
    case 1: parameters.thickness = value; break;
    case 2: parameters.bckThickness = value; break;
    case 3: parameters.rangeRings = value != 0.0; break;
    case 4: parameters.sweep = value != 0.0; break;
    case 5: parameters.labelPosition = static_cast<int32_t>(value); break;
    case 6: parameters.rangeFontSize = value; break;
    // Row 7, LabelFontSize.
    default: parameters.labelFontSize = value; break;
  }
  return "";
}

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  // Text of white space only has no first character to cut from, so it ends here as an empty
  // string.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A script of several lines as one: each run of white space one space.
std::string Spaced(const std::string& script) {
  std::string spaced;
  for (const char c : script) {
    const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!space) {
      // Only the first white-space character of a run adds a space, whichever kind it is: a line
      // break followed by four blanks becomes one space.
      spaced += c;
    } else if (spaced.empty() || spaced.back() != ' ') {
      spaced += ' ';
    }
  }
  return spaced;
}

// Gauge names are not case-sensitive in FSX.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast matters because std::tolower is undefined for negative values, which a char holding
    // a non-ASCII byte may have.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Depth-first in document order, the element itself before its children, so the first match wins
// and later ones are not looked at. The pointer refers into the caller's tree and lives as long as
// that does. The recursion goes no deeper than the nesting the XML parser accepts.
const XmlElement* FindScopeElement(const XmlElement& element) {
  if (element.name == "CustomDraw") {
    const std::string* name = element.Attribute("Name");
    if (name != nullptr && SameName(*name, "PELMORA:Draw")) return &element;
  }
  for (const XmlElement& child : element.children) {
    if (const XmlElement* found = FindScopeElement(child)) return found;
  }
  return nullptr;
}

// The parameters found so far, with the notes and the first error.
class Collector {
 public:
  Collector(const std::string& documentName, DrawParameters& parameters, std::vector<std::string>& notes,
            std::string& error)
      : documentName_(documentName), parameters_(parameters), notes_(notes), error_(error) {}

  std::string Where(int line) const { return documentName_ + ":" + std::to_string(line) + ": "; }

  // Returns false so that callers can set the error and leave in one statement.
  bool Fail(int line, const std::string& what) {
    error_ = Where(line) + what;
    return false;
  }

  // An FS2004 attribute: a constant, never a script.
  bool Constant(int line, const std::string& name, const std::string& text) {
    const DrawParameterRule* rule = Known(line, name);
    // Known has already added the note; an undeclared name does not stop the reading.
    if (rule == nullptr) return true;
    if (!Once(line, name)) return false;
    double value = 0.0;
    // Numbers are tried first for every kind, words only for bools. Sweep="2" therefore parses
    // here and is refused by the range check in Store, while Thickness="Yes" fails at once.
    if (!ParseDecimal(text, value) && !(rule->kind == ParameterKind::Bool && BoolWord(text, value))) {
      return Fail(line, name + "=\"" + Excerpt(text) + "\" is not " +
                            (rule->kind == ParameterKind::Bool ? "Yes, No, True, False, 1 or 0" : "a decimal number"));
    }
    return Store(line, name, value);
  }

  // A script: an FS2004 child element's text or a <CustomDrawParam>'s <Value>.
  bool Script(int line, const std::string& name, const std::string& script) {
    // Element names in the document come through here unfiltered, so a child that is no draw
    // parameter ends as a note, not an error.
    if (Known(line, name) == nullptr) return true;
    // Counted before the text is parsed, so a script that cannot be worked out still uses up the
    // name, and a second one for it is an error.
    if (!Once(line, name)) return false;
    const std::string expression = Trimmed(script);
    double value = 0.0;
    // Only a number counts as constant here: " 2 " is trimmed and stored as 2, but the word Yes,
    // accepted in an attribute, becomes a note.
    if (!ParseDecimal(expression, value)) {
      notes_.push_back(Where(line) + name + " = '" + Excerpt(Spaced(expression)) +
                       "' is not a constant; the module keeps its own");
      return true;
    }
    return Store(line, name, value);
  }

  // For a parameter that is named but comes without a script; it obeys the same rules for unknown
  // and repeated names as Script.
  bool Unsupplied(int line, const std::string& name, const char* why) {
    if (Known(line, name) == nullptr) return true;
    if (!Once(line, name)) return false;
    notes_.push_back(Where(line) + name + " " + why + "; the module keeps its own");
    return true;
  }

 private:
  const DrawParameterRule* Known(int line, const std::string& name) {
    const DrawParameterRule* rule = FindDrawParameter(name);
    if (rule == nullptr) {
      notes_.push_back(Where(line) + "'" + Excerpt(name) + "' is not a draw parameter of PELMORA:Draw; ignored");
    }
    return rule;
  }

  bool Once(int line, const std::string& name) {
    // insert reports false in second when the name was already there, and only then does Fail run.
    return given_.insert(name).second || Fail(line, name + " is given twice");
  }

  bool Store(int line, const std::string& name, double value) {
    const std::string problem = SetDrawParameter(parameters_, name, value);
    // An empty string from SetDrawParameter means stored; otherwise the text gets the document
    // name and line in front.
    return problem.empty() || Fail(line, problem);
  }

  static bool BoolWord(const std::string& text, double& value) {
    for (const char* word : {"Yes", "True"}) {
      // The comma expression sets value and then returns true; value stays untouched when no word
      // matches.
      if (SameName(text, word)) return value = 1.0, true;
    }
    for (const char* word : {"No", "False"}) {
      if (SameName(text, word)) return value = 0.0, true;
    }
    return false;
  }

  // The references belong to the caller of ParseGaugeParameters, and the Collector lives only
  // within that call.
  const std::string& documentName_;
  DrawParameters& parameters_;
  std::vector<std::string>& notes_;
  std::string& error_;
  // Names given so far by whichever form, so Sweep as an attribute and again as a child element
  // counts as twice.
  std::set<std::string> given_;
};

// Attributes of <CustomDraw> that place and name it rather than feed it.
bool IsPlacement(const std::string& attribute) { return attribute == "Name" || attribute == "X" || attribute == "Y"; }

// Attributes are read before children, so when a parameter is given in both forms the error names
// the child's line.
bool ReadFs2004(const XmlElement& scope, Collector& collect) {
  for (const auto& attribute : scope.attributes) {
    if (!IsPlacement(attribute.first) && !collect.Constant(scope.line, attribute.first, attribute.second)) return false;
  }
  for (const XmlElement& child : scope.children) {
    if (child.name == "CustomDrawParam") {
      return collect.Fail(child.line,
                          "<CustomDrawParam> belongs to FSX's newer gauge schema (<SimBase.Document>), not to this "
                          "FS2004-format <Gauge>: give a constant as an attribute of <CustomDraw>, a script as an "
                          "element named after the parameter");
    }
    if (!collect.Script(child.line, child.name, child.text)) return false;
  }
  return true;
}

bool ReadFsxSchema(const XmlElement& scope, Collector& collect) {
  const char* const kOtherForm =
      " is the FS2004 gauge format's form, not this <SimBase.Document>'s: use "
      "<CustomDrawParam Name=\"";
  // Only attributes that are draw parameters are refused; others, such as a size or an id, are
  // passed over without a note.
  for (const auto& attribute : scope.attributes) {
    if (FindDrawParameter(attribute.first) != nullptr) {
      return collect.Fail(scope.line, "the attribute " + attribute.first + kOtherForm + attribute.first + "\">");
    }
  }
  for (const XmlElement& child : scope.children) {
    if (FindDrawParameter(child.name) != nullptr) {
      return collect.Fail(child.line, "the element <" + child.name + ">" + kOtherForm + child.name + "\">");
    }
    // Other child elements are skipped silently, unlike in the FS2004 reader, where they end as
    // notes.
    if (child.name != "CustomDrawParam") continue;
    const std::string* name = child.Attribute("Name");
    const XmlElement* value = child.Child("Value");
    // A missing Name becomes an empty string, which no rule matches, so it is noted and ignored
    // like an undeclared name.
    const bool read = value != nullptr ? collect.Script(child.line, name ? *name : "", value->text)
                                       : collect.Unsupplied(child.line, name ? *name : "", "has no <Value>");
    if (!read) return false;
  }
  return true;
}

}  // namespace

bool ParseGaugeParameters(const std::string& document, const std::string& documentName, DrawParameters& parameters,
                          std::vector<std::string>& notes, std::string& error) {
  XmlElement root;
  int errorLine = 0;
  if (!ParseXml(document, root, error, errorLine)) {
    error = documentName + ":" + std::to_string(errorLine) + ": " + error;
    return false;
  }
  // The root's name alone decides the format, and it is compared in exact case, unlike the gauge
  // name.
  const bool fs2004 = root.name == "Gauge";
  if (!fs2004 && root.name != "SimBase.Document") {
    error = documentName + ": the root element is <" + Excerpt(root.name) +
            ">, neither <Gauge> (FS2004 format) nor <SimBase.Document> (FSX schema)";
    return false;
  }
  const XmlElement* scope = FindScopeElement(root);
  if (scope == nullptr) {
    error = documentName + ": no <CustomDraw Name=\"PELMORA:Draw\"> element";
    return false;
  }
  // Values go into parameters as they are read, so on a false return those before the error have
  // already been stored.
  Collector collect(documentName, parameters, notes, error);
  return fs2004 ? ReadFs2004(*scope, collect) : ReadFsxSchema(*scope, collect);
}

bool LoadGaugeParameters(const std::string& path, DrawParameters& parameters, std::vector<std::string>& notes,
                         std::string& error) {
  std::string text;
  std::string problem;
  if (!ReadInputFile(path, text, problem)) {
    error = "gauge " + path + ": " + problem;
    return false;
  }
  // The path doubles as the document name, so notes and errors begin with it.
  return ParseGaugeParameters(text, path, parameters, notes, error);
}

}  // namespace sim
