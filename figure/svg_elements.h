// The SVG elements every part of a figure draws: text, a line, a rectangle, and the colour
// of a curve from the figure's palette.
#pragma once
#include <string>

#include "figure/svg_figure.h"

namespace ade1d {

// <text x y ATTRIBUTES>text</text>, the text escaped; attributes start with a blank.
std::string text_element(double x, double y, const std::string& text, const std::string& attributes = "");
// <line x1 y1 x2 y2 ATTRIBUTES/>.
std::string line_element(double x1, double y1, double x2, double y2, const std::string& attributes = "");
// <rect x y width height ATTRIBUTES/>.
std::string rect_element(double x, double y, double width, double height, const std::string& attributes = "");

// The curve's stroke when it names one, else its entry of a palette of ten (any index).
std::string colour_of(const Curve& c);

}  // namespace ade1d
