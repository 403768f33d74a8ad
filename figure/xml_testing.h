// Test support for figures: whether a text is well-formed XML, as an SVG figure must be.
#pragma once
#include <string>

namespace ade1d {

// "" when text is one well-formed XML element (with an optional declaration), else what is wrong.
std::string xml_problem(const std::string& text);

}  // namespace ade1d
