#pragma once

#include <string>

namespace pelmora::installer {

// A small well-formedness check, enough for dll.xml files: declaration and
// processing instructions, comments, CDATA, elements with quoted attributes,
// entity and character references, one root element, matching tags (letter
// case counts). Returns an empty string when the document is well-formed,
// otherwise what is wrong and where.
std::string XmlProblem(const std::string& document);

}  // namespace pelmora::installer
