// A small XML reader for gauge files: elements, attributes, text, comments,
// CDATA, the declaration and processing instructions, the five named
// entities and character references. No DTDs, no namespaces.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // values with references resolved
  std::vector<XmlElement> children;
  std::string text;  // the element's own character data, concatenated
  int line = 0;      // where its start tag begins

  // The attribute's value, or null.
  const std::string* Attribute(const std::string& attributeName) const;
  // The first child of that name, or null.
  const XmlElement* Child(const std::string& childName) const;
};

// Parses a whole document into its root element. On failure returns false
// with what is wrong ("closing tag </Area> does not match <Click>") and the
// line where it was found. Documents nested deeper than 256 elements or with
// more than 100,000 elements and attributes are refused.
bool ParseXml(const std::string& document, XmlElement& root, std::string& error, int& errorLine);

}  // namespace sim
