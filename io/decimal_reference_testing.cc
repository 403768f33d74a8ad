/*
 * Works out the text of an output field by exact decimal arithmetic, so that no floating-point
 * rounding reaches the digits. A float becomes its full decimal expansion, read as 0.digits *
 * 10^exponent; the field code then picks a layout, and rounding is done on the digit string.
 * Numbers end right-justified in the field width, or as asterisks when they do not fit.
 */
#include "io/decimal_reference_testing.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ade1d {

namespace {

// A natural number in base 10^9, least significant limb first.
using BigNatural = std::vector<uint32_t>;

void multiply(BigNatural& n, uint32_t factor) {
  uint64_t carry = 0;
  for (uint32_t& limb : n) {
    const uint64_t t = uint64_t{limb} * factor + carry;
    limb = static_cast<uint32_t>(t % 1000000000u);
    carry = t / 1000000000u;
  }
  // The last carry can reach 10^9 or more for a large factor, so it is split into limbs too.
  while (carry != 0) {
    n.push_back(static_cast<uint32_t>(carry % 1000000000u));
    carry /= 1000000000u;
  }
}

std::string decimal_digits(const BigNatural& n) {
  std::string s;
  for (auto limb = n.rbegin(); limb != n.rend(); ++limb) {
    std::string part = std::to_string(*limb);
    // Each limb below the top one stands for nine digits, so its leading zeros count: limbs {5, 1}
    // are 1000000005.
    if (!s.empty()) part.insert(0, 9 - part.size(), '0');
    s += part;
  }
  const std::size_t first = s.find_first_not_of('0');
  return first == std::string::npos ? std::string() : s.substr(first);
}

// |value| * 10^k rounded to an integer, as decimal digits ("0" for zero). A dropped part
// of one half or more, that is a first dropped digit of 5 or more, rounds up.
std::string rounded_scaled(const DecimalExpansion& x, int k) {
  const int kept = x.exponent + k;  // digits of the expansion before the point of |value| * 10^k
  // A negative count means a scaled value below 0.1, which rounds to zero. A count of zero goes
  // on: 0.5 with k = 0 keeps no digit, but its first dropped digit 5 makes the result "1".
  if (x.digits.empty() || kept < 0) return "0";
  std::string n = x.digits.substr(0, static_cast<std::size_t>(std::min<int>(kept, static_cast<int>(x.digits.size()))));
  if (static_cast<int>(n.size()) < kept) n.append(static_cast<std::size_t>(kept) - n.size(), '0');
  const bool up = kept < static_cast<int>(x.digits.size()) && x.digits[static_cast<std::size_t>(kept)] >= '5';
  if (up) {
    int i = static_cast<int>(n.size()) - 1;
    while (i >= 0 && n[static_cast<std::size_t>(i)] == '9') n[static_cast<std::size_t>(i--)] = '0';
    // The carry ran past the front: "99" became "00" and now "100". An empty n also comes here and
    // becomes "1".
    if (i < 0) n.insert(0, "1"); else ++n[static_cast<std::size_t>(i)];
  }
  const std::size_t first = n.find_first_not_of('0');
  return first == std::string::npos ? "0" : n.substr(first);
}

// "-" when asked and n is not zero, the integer digits (none for zero), ".", the decimals.
std::string fixed_form(const std::string& n, int decimals, bool negative) {
  std::string padded = n;
  if (static_cast<int>(padded.size()) < decimals) padded.insert(0, static_cast<std::size_t>(decimals) - padded.size(), '0');
  const std::size_t point = padded.size() - static_cast<std::size_t>(decimals);
  std::string whole = padded.substr(0, point);
  if (whole.find_first_not_of('0') == std::string::npos) whole.clear();
  // A negative value that rounds to zero is shown without its sign.
  const bool sign = negative && n != "0";
  return (sign ? "-" : "") + whole + "." + padded.substr(point);
}

std::string exponent_form(const DecimalExpansion& x, int d) {
  if (x.digits.empty()) return "." + std::string(static_cast<std::size_t>(d), '0') + "E+00";
  int p = x.exponent;
  // The scale keeps exactly d digits, or d + 1 when the carry runs through nines. With d = 3,
  // 0.9996 gives "1000", which is cut to "100" while p goes from 0 to 1: ".100E+01". The digit cut
  // off is then a zero, so nothing is lost.
  std::string n = rounded_scaled(x, d - p);
  if (static_cast<int>(n.size()) > d) {
    n.resize(static_cast<std::size_t>(d));
    ++p;
  }
  const int magnitude = std::abs(p);
  std::string exponent = std::to_string(magnitude);
  if (exponent.size() < 2) exponent.insert(0, "0");
  return (x.negative ? "-." : ".") + n + "E" + (p < 0 ? "-" : "+") + exponent;
}

std::string justified(const FieldSpec& field, const std::string& text) {
  const std::size_t w = static_cast<std::size_t>(field.width);
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

}  // namespace

// For 1.5, m is 12582912 and e is -23, so n becomes m * 5^23, a number of 24 digits. The exponent
// is 24 - 23 = 1 and the digits, without their trailing zeros, are "15". Zero returns early with
// no digits, which the layouts test for.
DecimalExpansion exact_decimal(float value) {
  DecimalExpansion x;
  x.negative = std::signbit(value);
  if (value == 0.0f) return x;
  // |value| = m * 2^e with m an integer below 2^24.
  int binary_exponent = 0;
  const double fraction = std::frexp(std::fabs(double{value}), &binary_exponent);
  // Exact, as a float has at most 24 significant bits.
  const uint32_t m = static_cast<uint32_t>(std::ldexp(fraction, 24));
  const int e = binary_exponent - 24;
  BigNatural n{m};
  // m * 2^e, or m * 5^-e / 10^-e for a negative e; 2^29 and 5^12 keep each limb product below 2^64.
  for (int left = std::abs(e); left > 0;) {
    const int step = std::min(left, e >= 0 ? 29 : 12);
    uint32_t factor = 1;
    for (int i = 0; i < step; ++i) factor *= e >= 0 ? 2 : 5;
    multiply(n, factor);
    left -= step;
  }
  const std::string digits = decimal_digits(n);
  // Taken from the full length, before the trailing zeros are dropped, since those zeros still
  // hold places before the point.
  x.exponent = static_cast<int>(digits.size()) + (e < 0 ? e : 0);
  const std::size_t last = digits.find_last_not_of('0');
  x.digits = digits.substr(0, last + 1);
  return x;
}

std::string reference_integer_field(const FieldSpec& field, int32_t value) {
  return justified(field, std::to_string(value));
}

std::string reference_real_field(const FieldSpec& field, float value) {
  // NaN and the infinities have no decimal expansion, so they must leave before exact_decimal.
  if (std::isnan(value)) return justified(field, "NaN");
  if (std::isinf(value)) return justified(field, value < 0 ? "-Inf" : "Inf");
  const DecimalExpansion x = exact_decimal(value);
  const int d = field.decimals;
  switch (field.code) {
    case FieldCode::fixed:
      return justified(field, fixed_form(rounded_scaled(x, d), d, x.negative));
    case FieldCode::exponent:
      return justified(field, exponent_form(x, d));
    case FieldCode::general: {
      const int p = x.exponent;
      // The layout is chosen from the unrounded value: a nonzero one from 0.1 up to but not
      // including 10^d takes the fixed form.
      if (p < 0 || p > d) return justified(field, exponent_form(x, d));
      std::string n = rounded_scaled(x, d - p);
      int decimals = d - p;
      // A carry has added a digit, so one decimal is given up to stay at d digits: 99.96 with d =
      // 3 goes from "1000" to "100" and prints as "100.". With no decimals left the extra digit
      // stays, as in 999.6 giving "1000.".
      if (static_cast<int>(n.size()) > d && decimals > 0) {
        n.pop_back();
        --decimals;
      }
      // The four blanks take the place of an exponent and count towards the field width.
      return justified(field, fixed_form(n, decimals, x.negative) + "    ");
    }
    case FieldCode::integer:
    case FieldCode::text:
      break;
  }
  std::abort();
}

std::string reference_text_field(const FieldSpec& field, std::string_view value) {
  const std::size_t w = static_cast<std::size_t>(field.width);
  // Text that is too long keeps its leftmost characters, unlike a number, which turns into
  // asterisks.
  if (value.size() >= w) return std::string(value.substr(0, w));
  return std::string(w - value.size(), ' ') + std::string(value);
}

}  // namespace ade1d
