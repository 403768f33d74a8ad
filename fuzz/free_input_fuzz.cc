// Fuzzes the free-form reader: any line, read into an integer and into a real, must give
// the outcome and the value of a plain model of the reading rules, bit for bit.
// The model is written for clarity (std::string, strtof on a rebuilt text), not for speed.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "io/free_input.h"

using namespace ade1d;

namespace {

using Outcome = FreeValue::Outcome;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}
bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

// The value text of a line: blanks and tabs before it skipped, then the run up to the next
// separator. Decides blank and null; any other outcome is left to the caller (value).
struct Token {
  Outcome outcome = Outcome::value;
  std::string text;
};
Token token_of(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == line.size()) return {Outcome::blank, {}};
  if (line[i] == ',' || line[i] == '/') return {Outcome::null, {}};
  std::size_t end = i;
  while (end < line.size() && !is_separator(line[end])) ++end;
  std::string text(line.substr(i, end - i));
  // r*c: a repeat count from 1 to 2147483647 stands before the constant; "r*" is a null.
  const std::size_t star = text.find('*');
  if (star == std::string::npos) return {Outcome::value, text};
  const std::string count = text.substr(0, star);
  if (!all_digits(count)) return {Outcome::error, {}};
  const std::size_t first = count.find_first_not_of('0');
  if (first == std::string::npos || count.size() - first > 10 ||
      std::strtoll(count.c_str() + first, nullptr, 10) > 2147483647)
    return {Outcome::error, {}};
  if (star + 1 == text.size()) return {Outcome::null, {}};
  return {Outcome::value, text.substr(star + 1)};
}

FreeValue model_integer(std::string_view line) {
  Token t = token_of(line);
  FreeValue v;
  v.outcome = t.outcome;
  if (t.outcome != Outcome::value) return v;
  std::string_view s = t.text;
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (!all_digits(s)) return {Outcome::error, 0, 0.0f, {}, {}};
  while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
  const long long limit = negative ? 2147483648LL : 2147483647LL;
  if (s.size() > 10 || std::strtoll(std::string(s).c_str(), nullptr, 10) > limit)
    return {Outcome::error, 0, 0.0f, {}, {}};
  const long long magnitude = std::strtoll(std::string(s).c_str(), nullptr, 10);
  v.integer = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return v;
}

// Sign, digits with at most one point (one digit at least), then E or D with an optional
// sign, or a bare sign, and digits. Rebuilt as "<sign><mantissa>e<sign><digits>" for strtof,
// which rounds to the nearest float directly (no detour through double).
FreeValue model_real(std::string_view line) {
  Token t = token_of(line);
  FreeValue v;
  v.outcome = t.outcome;
  if (t.outcome != Outcome::value) return v;
  const FreeValue error{Outcome::error, 0, 0.0f, {}, {}};
  std::string_view s = t.text;
  std::string rebuilt;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    rebuilt += s[0];
    s.remove_prefix(1);
  }
  std::size_t i = 0;
  int digits = 0;
  int points = 0;
  for (; i < s.size() && (is_digit(s[i]) || s[i] == '.'); ++i) {
    if (s[i] == '.') ++points;
    else ++digits;
  }
  if (digits == 0 || points > 1) return error;
  rebuilt += s.substr(0, i);
  std::string_view exponent = s.substr(i);
  if (!exponent.empty()) {
    const char mark = exponent[0];
    if (mark == 'e' || mark == 'E' || mark == 'd' || mark == 'D') {
      exponent.remove_prefix(1);
    } else if (mark != '+' && mark != '-') {
      return error;
    }
    std::string sign;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      sign = exponent[0];
      exponent.remove_prefix(1);
    }
    if (!all_digits(exponent)) return error;
    rebuilt += 'e' + sign + std::string(exponent);
  }
  errno = 0;
  const float value = std::strtof(rebuilt.c_str(), nullptr);
  if (value == HUGE_VALF || value == -HUGE_VALF) return error;
  v.real = value;
  return v;
}

bool same(const FreeValue& got, const FreeValue& want, bool real) {
  if (got.outcome != want.outcome) return false;
  if (got.outcome == Outcome::error) return !got.error.empty();
  if (got.outcome != Outcome::value) return true;
  if (!real) return got.integer == want.integer;
  return std::memcmp(&got.real, &want.real, sizeof(float)) == 0;  // -0 and 0 differ
}

const char* name_of(Outcome o) {
  switch (o) {
    case Outcome::blank: return "blank";
    case Outcome::null: return "null";
    case Outcome::value: return "value";
    case Outcome::error: return "error";
  }
  return "?";
}

[[noreturn]] void mismatch(std::string_view line, const char* kind, const FreeValue& got, const FreeValue& want) {
  std::fprintf(stderr, "free-form %s read of \"%.*s\": got %s %d %.9g, model %s %d %.9g\n", kind,
               static_cast<int>(line.size()), line.data(), name_of(got.outcome), got.integer,
               static_cast<double>(got.real), name_of(want.outcome), want.integer,
               static_cast<double>(want.real));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A line never holds its line feed: the channel ends the line there.
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  const std::string_view line = whole.substr(0, whole.find('\n'));
  const FreeValue integer = parse_free_integer(line);
  const FreeValue integer_model = model_integer(line);
  if (!same(integer, integer_model, false)) mismatch(line, "integer", integer, integer_model);
  const FreeValue real = parse_free_real(line);
  const FreeValue real_model = model_real(line);
  if (!same(real, real_model, true)) mismatch(line, "real", real, real_model);
  return 0;
}
