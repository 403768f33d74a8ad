// Decimal numbers as a user writes them in data and on the command line, read strictly
// into doubles: the whole text or nothing.
#pragma once
#include <string>
#include <string_view>

namespace ade1d {

// An optional sign, digits with at most one point, an optional exponent; nothing else:
//   "2" 2    "-0.5" -0.5    "+.5" 0.5    "1.5e-3" 0.0015    "5." 5
//   refused: "" "1,5" "0x10" "inf" "nan" "1e999" (out of range) " 1" "1e"
// Rounded to the nearest double.
bool parse_decimal(std::string_view text, double& value);

// Why parse_decimal refused text, for a message: "\"1e999\" is out of the range of
// numbers" or "\"1;2\" is not a number".
std::string refused_decimal(std::string_view text);

}  // namespace ade1d
