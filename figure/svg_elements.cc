/*
 * Builds single SVG elements as strings, with positions and sizes at the two decimals of
 * coordinate, and picks a curve's colour.
 */
#include "figure/svg_elements.h"

#include <iterator>

#include "figure/curve_svg.h"
#include "figure/svg_text.h"

namespace ade1d {

namespace {
constexpr const char* PALETTE[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                                   "#8c564b", "#e377c2", "#17becf", "#7f7f7f", "#bcbd22"};
}  // namespace

// Only the text is escaped: attributes go in verbatim, so they must begin with a space and hold
// values already escaped.
std::string text_element(double x, double y, const std::string& text, const std::string& attributes) {
  return "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\"" + attributes + ">" + escaped(text) +
         "</text>\n";
}

std::string line_element(double x1, double y1, double x2, double y2, const std::string& attributes) {
  return "<line x1=\"" + coordinate(x1) + "\" y1=\"" + coordinate(y1) + "\" x2=\"" + coordinate(x2) + "\" y2=\"" +
         coordinate(y2) + "\"" + attributes + "/>\n";
}

std::string rect_element(double x, double y, double width, double height, const std::string& attributes) {
  return "<rect x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" width=\"" + coordinate(width) +
         "\" height=\"" + coordinate(height) + "\"" + attributes + "/>\n";
}

std::string colour_of(const Curve& c) {
  // Callers put the result inside a quoted attribute unchanged.
  if (!c.stroke.empty()) return escaped(c.stroke);
  const int n = static_cast<int>(std::size(PALETTE));
  // C++ keeps the sign in %, so adding n keeps the index in range: -1 gives 9, 12 gives 2.
  return PALETTE[((c.colour % n) + n) % n];
}

}  // namespace ade1d
