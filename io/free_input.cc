#include "io/free_input.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/channel_text.h"
#include "io/channels.h"

namespace ade1d {

namespace {

using Outcome = FreeValue::Outcome;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool ends_value(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

FreeValue error_of(std::string_view description, std::string_view text) {
  return {Outcome::error, 0, 0.0f, description, text};
}
FreeValue outcome_of(Outcome outcome) { return {outcome, 0, 0.0f, {}, {}}; }
FreeValue value_of(std::string_view text) { return {Outcome::value, 0, 0.0f, {}, text}; }

// Magnitude of a run of decimal digits; it stops growing once it passes 2^31, so any
// count of leading zeros or digits is safe. Requires digits only.
int64_t capped_magnitude(std::string_view digits) {
  int64_t m = 0;
  for (char c : digits) m = m > 2147483648 ? m : m * 10 + (c - '0');
  return m;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}

// The constant a read takes from the line: blank and null are decided here; for a value
// (outcome value, its text the whole constant) the text of the constant, with any repeat
// count "r*" removed.
struct Constant {
  FreeValue outcome;
  std::string_view text;
};

// A constant's text split into its sign and the rest.
struct SignedText {
  bool negative = false;
  std::string_view magnitude;
};
SignedText split_sign(std::string_view text) {
  if (text.empty() || !is_sign(text[0])) return {false, text};
  return {text[0] == '-', text.substr(1)};
}

Constant constant_of(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == line.size()) return {outcome_of(Outcome::blank), {}};
  if (line[i] == ',' || line[i] == '/') return {outcome_of(Outcome::null), {}};
  std::size_t end = i;
  while (end < line.size() && !ends_value(line[end])) ++end;
  std::string_view text = line.substr(i, end - i);
  const std::size_t star = text.find('*');
  if (star == std::string_view::npos) return {value_of(text), text};
  const std::string_view count = text.substr(0, star);
  if (!all_digits(count)) return {error_of("has a repeat count that is not a number", text), {}};
  const int64_t r = capped_magnitude(count);
  if (r < 1 || r > 2147483647) return {error_of("has a repeat count out of range", text), {}};
  // "r*" with nothing behind it is r null values; a read takes the first.
  if (star + 1 == text.size()) return {outcome_of(Outcome::null), {}};
  return {value_of(text), text.substr(star + 1)};
}

// Significant digits kept for strtof. Every float and every midpoint between two neighbours
// (down to the subnormals, up to the overflow threshold) has fewer than this many, so the
// digits kept plus one sticky nonzero digit for any nonzero dropped ones round alike.
constexpr int KEPT_DIGITS = 120;
// A written exponent is held at this size, so no line length can make the sums overflow;
// a value's decimal exponent beyond OUT_OF_RANGE_EXPONENT is far outside the float range.
constexpr int64_t EXPONENT_CAP = 1000000000000;
constexpr int64_t OUT_OF_RANGE_EXPONENT = 100000;

// Rounds sign, mantissa (digits with at most one point, one digit at least) and a decimal
// exponent to the nearest float; infinity when it lies beyond the largest float's rounding.
float nearest_float(bool negative, std::string_view mantissa, int64_t exponent) {
  // The text handed to strtof: sign, integer digits, 'e', exponent. No point, so no locale.
  char text[1 + KEPT_DIGITS + 1 + 1 + 24];
  int n = 0;
  if (negative) text[n++] = '-';
  int kept = 0;
  bool dropped_nonzero = false;
  bool after_point = false;
  for (char c : mantissa) {
    if (c == '.') {
      after_point = true;
      continue;
    }
    if (kept == 0 && c == '0') {
      if (after_point) --exponent;
      continue;
    }
    if (kept < KEPT_DIGITS) {
      text[n++] = c;
      ++kept;
      if (after_point) --exponent;
    } else {
      dropped_nonzero = dropped_nonzero || c != '0';
      if (!after_point) ++exponent;
    }
  }
  if (kept == 0) return negative ? -0.0f : 0.0f;
  if (dropped_nonzero) {
    text[n++] = '1';
    --exponent;
  }
  if (exponent > OUT_OF_RANGE_EXPONENT) exponent = OUT_OF_RANGE_EXPONENT;
  if (exponent < -OUT_OF_RANGE_EXPONENT) exponent = -OUT_OF_RANGE_EXPONENT;
  std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "e%lld",
                     static_cast<long long>(exponent));
  return std::strtof(text, nullptr);
}

}  // namespace

FreeValue parse_free_integer(std::string_view line) {
  const Constant c = constant_of(line);
  if (c.outcome.outcome != Outcome::value) return c.outcome;
  const std::string_view whole = c.outcome.text;
  const auto [negative, s] = split_sign(c.text);
  if (!all_digits(s)) return error_of("is not an integer", whole);
  const int64_t m = capped_magnitude(s);
  if (m > (negative ? 2147483648 : 2147483647)) return error_of("is out of range for a 32-bit integer", whole);
  FreeValue v = value_of(whole);
  v.integer = static_cast<int32_t>(negative ? -m : m);
  return v;
}

FreeValue parse_free_real(std::string_view line) {
  const Constant c = constant_of(line);
  if (c.outcome.outcome != Outcome::value) return c.outcome;
  const std::string_view whole = c.outcome.text;
  const auto [negative, s] = split_sign(c.text);
  std::size_t i = 0;
  int digits = 0;
  int points = 0;
  for (; i < s.size() && (is_digit(s[i]) || s[i] == '.'); ++i) {
    if (s[i] == '.') ++points;
    else ++digits;
  }
  if (digits == 0 || points > 1) return error_of("is not a real number", whole);
  const std::string_view mantissa = s.substr(0, i);
  std::string_view rest = s.substr(i);
  int64_t exponent = 0;
  if (!rest.empty()) {
    // E or D with an optional sign, or a sign alone: 1.5D-3, 1.5e3 and 1.5-3 are exponents.
    const char mark = rest[0];
    if (mark == 'e' || mark == 'E' || mark == 'd' || mark == 'D') rest.remove_prefix(1);
    else if (!is_sign(mark)) return error_of("is not a real number", whole);
    const auto [exponent_negative, exponent_digits] = split_sign(rest);
    if (!all_digits(exponent_digits)) return error_of("is not a real number", whole);
    for (char d : exponent_digits) exponent = exponent > EXPONENT_CAP ? exponent : exponent * 10 + (d - '0');
    if (exponent_negative) exponent = -exponent;
  }
  const float value = nearest_float(negative, mantissa, exponent);
  if (std::isinf(value)) return error_of("is out of range for a single-precision real", whole);
  FreeValue v = value_of(whole);
  v.real = value;
  return v;
}

namespace {

// "line 7 (dispersion coefficient)": the line read last or, at the end of the file, the
// one where the value was due.
std::string place_of(const ValueLabel& label, int64_t line) {
  std::string place = "line " + std::to_string(line);
  if (!label.name.empty()) place.append(" (").append(label.name).append(")");
  return place;
}

// A failed read: its place and what went wrong; when the input file's last value fails,
// the label's likely cause follows.
[[noreturn]] void fail_read(int channel, const ValueLabel& label, std::string_view what, int64_t line) {
  std::string description = place_of(label, line) + ": " + std::string(what);
  if (channel == INPUT_FILE && !label.likely_cause.empty() && next_filled_line(channel) == 0)
    description.append("; likely cause: ").append(label.likely_cause);
  fail_channel(channel, "READ", description);
}

// "0,05" is read as 0, as the reading rules say; written for a decimal comma, it is
// almost certainly not what was meant.
void warn_of_decimal_comma(int channel, const ValueLabel& label, std::string_view line, std::string_view value) {
  const std::size_t start = static_cast<std::size_t>(value.data() - line.data());
  std::size_t end = start + value.size();
  if (end + 1 >= line.size() || line[end] != ',' || !is_digit(line[end + 1])) return;
  for (++end; end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '/';) ++end;
  const std::string name = label.name.empty() ? "" : "the " + std::string(label.name) + " ";
  write_warning(lines_read(channel), name + quoted_text(line.substr(start, end - start)) + " is read as " +
                                         escaped_text(value) + ", the comma ending the value");
}

// The next line of the channel; the end of the input file ends the run.
std::string_view next_line_for(int channel, const ValueLabel& label) {
  std::string_view line;
  if (!read_next_line(channel, line)) fail_read(channel, label, "end of file", lines_read(channel) + 1);
  return line;
}

// Reads lines until one gives a value or a null value; a bad value ends the run.
FreeValue read_until_value(int channel, bool integer, const ValueLabel& label) {
  for (;;) {
    const std::string_view line = next_line_for(channel, label);
    const FreeValue v = integer ? parse_free_integer(line) : parse_free_real(line);
    if (v.outcome == Outcome::error) {
      fail_read(channel, label, quoted_text(v.text) + " " + std::string(v.error), lines_read(channel));
    }
    if (v.outcome == Outcome::value) warn_of_decimal_comma(channel, label, line, v.text);
    if (v.outcome != Outcome::blank) return v;
  }
}

}  // namespace

void read_free_value(int channel, int32_t& variable, const ValueLabel& label) {
  const FreeValue v = read_until_value(channel, true, label);
  if (v.outcome == Outcome::value) variable = v.integer;
}

void read_free_value(int channel, float& variable, const ValueLabel& label) {
  const FreeValue v = read_until_value(channel, false, label);
  if (v.outcome == Outcome::value) variable = v.real;
}

namespace {
void store_text_field(std::string_view line, int width, char* variable) {
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t n = line.size() < w ? line.size() : w;
  if (n > 0) std::memcpy(variable, line.data(), n);
  std::memset(variable + n, ' ', w - n);
}
}  // namespace

bool parse_yes(std::string_view line) { return !line.empty() && (line[0] == 'y' || line[0] == 'Y'); }

void read_text_field(int channel, int width, char* variable) { store_text_field(read_line(channel), width, variable); }

bool read_yes(int channel) { return parse_yes(read_line(channel)); }

bool read_yes(int channel, const ValueLabel& label) { return parse_yes(next_line_for(channel, label)); }

}  // namespace ade1d
