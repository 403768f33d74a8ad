#include "fit/decimal_number.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "io/channel_text.h"

namespace ade1d {

namespace {
struct Parsed {
  std::errc code = std::errc::invalid_argument;
  bool whole = false;
  double value = 0.0;
};

Parsed parse(std::string_view text) {
  Parsed p;
  // from_chars takes no "+" but a "-", so a "+" must not have a sign behind it; it reads
  // hexadecimal digits only with chars_format::hex, but "0x" and "p" must not pass either.
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) return p;
  }
  if (text.empty() || text.find_first_of("xXpP") != std::string_view::npos) return p;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, p.value, std::chars_format::general);
  p.code = result.ec;
  p.whole = result.ptr == end;
  return p;
}
}  // namespace

bool parse_decimal(std::string_view text, double& value) {
  const Parsed p = parse(text);
  if (p.code != std::errc() || !p.whole || !std::isfinite(p.value)) return false;
  value = p.value;
  return true;
}

std::string refused_decimal(std::string_view text) {
  const Parsed p = parse(text);
  const std::string quoted = quoted_text(text);  // a field of megabytes is shown cut
  if (p.code == std::errc::result_out_of_range && p.whole) return quoted + " is out of the range of numbers";
  return quoted + " is not a number";
}

}  // namespace ade1d
