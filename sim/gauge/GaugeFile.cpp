#include "GaugeFile.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Xml.h"

namespace sim {

const char* const kDrawParameterNames[8] = {"Brightness", "Thickness",     "BckThickness",  "RangeRings",
                                            "Sweep",      "LabelPosition", "RangeFontSize", "LabelFontSize"};

bool SetDrawParameter(DrawParameters& parameters, const std::string& name, double value) {
  if (name == "Brightness") parameters.brightness = static_cast<int32_t>(value);
  else if (name == "Thickness") parameters.thickness = value;
  else if (name == "BckThickness") parameters.bckThickness = value;
  else if (name == "RangeRings") parameters.rangeRings = value != 0.0;
  else if (name == "Sweep") parameters.sweep = value != 0.0;
  else if (name == "LabelPosition") parameters.labelPosition = static_cast<int32_t>(value);
  else if (name == "RangeFontSize") parameters.rangeFontSize = value;
  else if (name == "LabelFontSize") parameters.labelFontSize = value;
  else return false;
  return true;
}

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool ParseConstant(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return *end == '\0' && value == value && value - value == 0.0;  // finite
}

// Gauge names are not case-sensitive in FSX.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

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

}  // namespace

bool ParseGaugeParameters(const std::string& document, const std::string& documentName, DrawParameters& parameters,
                          std::vector<std::string>& notes, std::string& error) {
  XmlElement root;
  int errorLine = 0;
  if (!ParseXml(document, root, error, errorLine)) {
    error = documentName + ":" + std::to_string(errorLine) + ": " + error;
    return false;
  }
  const XmlElement* scope = FindScopeElement(root);
  if (scope == nullptr) {
    error = documentName + ": no <CustomDraw Name=\"PELMORA:Draw\"> element";
    return false;
  }
  for (const XmlElement& child : scope->children) {
    if (child.name != "CustomDrawParam") continue;
    const std::string* nameAttribute = child.Attribute("Name");
    const std::string name = nameAttribute != nullptr ? *nameAttribute : "";
    const std::string where = documentName + ":" + std::to_string(child.line) + ": ";
    const XmlElement* valueElement = child.Child("Value");
    const std::string expression = valueElement != nullptr ? Trimmed(valueElement->text) : "";
    double value = 0.0;
    DrawParameters probe;
    if (!SetDrawParameter(probe, name, 0.0)) {
      notes.push_back(where + "'" + name + "' is not a draw parameter of PELMORA:Draw; ignored");
    } else if (valueElement == nullptr) {
      notes.push_back(where + name + " has no <Value>; the module keeps its own");
    } else if (!ParseConstant(expression, value)) {
      notes.push_back(where + name + " = '" + expression + "' is not a constant; the module keeps its own");
    } else {
      SetDrawParameter(parameters, name, value);
    }
  }
  return true;
}

bool LoadGaugeParameters(const std::string& path, DrawParameters& parameters, std::vector<std::string>& notes,
                         std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot read the gauge file";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return ParseGaugeParameters(text.str(), path, parameters, notes, error);
}

}  // namespace sim
