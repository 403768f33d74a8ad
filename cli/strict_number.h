// Numbers as a user writes them in data and on the command line, read strictly: the whole
// text or nothing, so that a typing slip is refused instead of read as some other number.
// Every number of the companion programs' options and of ade1d-fit's data is read here.
#pragma once
#include <string>
#include <string_view>

namespace ade1d {

// An optional sign, digits with at most one point, an optional exponent; nothing else:
//   "2" 2    "-0.5" -0.5    "+.5" 0.5    "1.5e-3" 0.0015    "5." 5
//   refused: "" "1,5" "0x10" "inf" "nan" "1e999" (out of range) " 1" "1e"
// Rounded to the nearest double. value is left as it was when the text is refused.
bool parse_decimal(std::string_view text, double& value);

// Why parse_decimal refused text, for a message, the text quoted as quoted_text shows a
// value (escaped, cut past 40 characters): "\"1e999\" is out of the range of numbers" or
// "\"1;2\" is not a number".
std::string refused_decimal(std::string_view text);

// An optional sign and decimal digits; nothing else, and within the range of long long:
//   "4" 4    "+4" 4    "-1" -1    "007" 7
//   refused: "" "4.0" "1e3" "0x10" " 4" "4 " "+-4" "99999999999999999999"
// value is left as it was when the text is refused.
bool parse_whole_number(std::string_view text, long long& value);

}  // namespace ade1d
