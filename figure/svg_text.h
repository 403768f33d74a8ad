// Text in an SVG figure: characters made safe for XML, the width a line of text takes,
// and lines wrapped to a width. Widths are estimates for a sans-serif font; nothing here
// measures glyphs.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ade1d {

// The text for character data and attribute values: <, >, &, " as entities; a control
// character or a byte that is not part of a well-formed UTF-8 character as "?".
//   "a<b"  -> "a&lt;b"     "t\x01" -> "t?"     "\xff" -> "?"     "θ" -> "θ"
std::string escaped(std::string_view text);

// The width in pixels of text at the font size, taking a character as 0.56 em wide.
double text_width(std::string_view text, double font_size);

// The text in lines no wider than width, broken at blanks; a word wider than the width
// stands on a line of its own.
std::vector<std::string> wrapped(const std::string& text, double width, double font_size);

}  // namespace ade1d
