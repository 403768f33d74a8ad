#include "io/field_render.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdlib>

namespace ade1d {

// Why this agrees bit for bit with the exact decimal expansion: every float is m * 2^e
// with integers m and e, so |value| * 10^s is the rational m * 5^s * 2^(e + s) (or with
// 5^-s below the line). floor() of it and the test of its dropped part against one half
// are done here in integers, without any rounding step, and they are exactly what the
// digit string of the expansion gives: its first digits and whether the first dropped
// digit is 5 or more. The decimal exponent comes from an estimate checked against the
// same integer result. The printf family is not used: it rounds ties to even.
namespace {

__extension__ typedef unsigned __int128 u128;  // floor(x) of every scaled value fits

// A finite float's magnitude as m * 2^e, m < 2^24 (subnormals included).
struct BinaryValue {
  uint32_t m = 0;
  int e = 0;
  bool negative = false;
  bool finite = true;
  bool nan = false;
};

BinaryValue decompose(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint32_t biased = (bits >> 23) & 0xffu;
  const uint32_t fraction = bits & 0x7fffffu;
  BinaryValue b;
  b.negative = (bits >> 31) != 0;
  if (biased == 0xffu) {
    b.finite = false;
    b.nan = fraction != 0;
  } else if (biased == 0) {
    b.m = fraction;
    b.e = -149;
  } else {
    b.m = fraction | 0x800000u;
    b.e = static_cast<int>(biased) - 150;
  }
  return b;
}

constexpr std::array<u128, 56> powers_of_five = [] {
  std::array<u128, 56> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;  // 5^55 < 2^128
  return p;
}();

constexpr std::array<uint64_t, 20> powers_of_ten = [] {
  std::array<uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// floor(x) of the scaled magnitude x = m * 2^e * 10^s, and whether its dropped part
// x - floor(x) is at least one half.
struct Scaled {
  u128 floor = 0;
  bool half_or_more = false;
};

// Exact in integers: x = m * 5^s * 2^(e + s). For s >= 0 the numerator m * 5^s is
// shifted; for s < 0 it is divided by 5^-s. The callers keep x below 10^38 (a fixed
// field's value too wide for its field never gets here; an exponent field's x lies below
// 10^(d + 1)), so floor(x) fits; the range of s and of the shifts is argued case by case.
Scaled scale(uint32_t m, int e, int s) {
  Scaled r;
  if (s >= 0) {
    const int k = -(e + s);  // x = m * 5^s / 2^k
    if (k <= 0) {
      r.floor = (u128{m} * powers_of_five[s]) << -k;  // an integer: nothing dropped
    } else if (s <= 44) {
      const u128 n = u128{m} * powers_of_five[s];  // 5^44 < 2^103, so n < 2^127
      if (k >= 128) return r;                       // x < 1/2
      r.floor = n >> k;
      r.half_or_more = ((n >> (k - 1)) & 1) != 0;
    } else {
      // Tiny values in an exponent field (s up to 9 + 45): n = m * 5^s needs up to 148
      // bits, held as hi * 2^64 + lo. Here k >= 65, since x < 10^10 < 2^34 while
      // n >= 5^45 > 2^104; so floor(x) = hi >> (k - 64), and the dropped part
      // is at least one half exactly when bit k - 65 of hi is set.
      const u128 p = powers_of_five[s];
      const u128 low = u128{m} * static_cast<uint64_t>(p);
      const u128 hi = u128{m} * static_cast<uint64_t>(p >> 64) + (low >> 64);
      assert(k >= 65 && k - 64 < 128);
      r.floor = hi >> (k - 64);
      r.half_or_more = ((hi >> (k - 65)) & 1) != 0;
    }
  } else {
    // Large values in an exponent field: x = m * 2^(e + s) / 5^-s with -s <= 38 and
    // e <= 104, so m * 2^(e + s) < 2^128; when e + s < 0, x >= 1 keeps the divisor
    // 5^-s * 2^-(e + s) at most m.
    const int k = e + s;
    const u128 n = k >= 0 ? u128{m} << k : u128{m};
    const u128 d = k >= 0 ? powers_of_five[-s] : powers_of_five[-s] << -k;
    r.floor = n / d;
    r.half_or_more = 2 * (n % d) >= d;
  }
  return r;
}

// A dropped part of exactly one half is rounded away from zero: on the magnitude, up.
u128 rounded(const Scaled& x) { return x.floor + (x.half_or_more ? 1 : 0); }

// The decimal exponent p of a nonzero magnitude: 10^(p-1) <= m * 2^e < 10^p. With
// b = floor(log2), p is floor(b log10 2) + 1 or one more; the caller corrects it.
int estimated_exponent(uint32_t m, int e) {
  const int b = e + static_cast<int>(std::bit_width(m)) - 1;
  return ((b * 78913) >> 18) + 1;  // floor(b log10 2) for |b| < 2^10
}

// Writes the decimal digits of n (at least min_digits, zero-padded) ending before end.
char* put_digits(char* end, u128 n, int min_digits) {
  char* p = end;
  while (n > UINT64_MAX) {
    *--p = static_cast<char>('0' + static_cast<int>(n % 10));
    n /= 10;
  }
  uint64_t small = static_cast<uint64_t>(n);
  while (small != 0) {
    *--p = static_cast<char>('0' + small % 10);
    small /= 10;
  }
  while (end - p < min_digits) *--p = '0';
  return p;
}

// The text of a rounded magnitude n * 10^-decimals in fixed form, "-" first when asked
// and n is not zero; no digit before the point when the integer part is zero.
// Returns the text's start; the text ends at end.
char* fixed_text(char* end, u128 n, int decimals, bool negative) {
  char* p = put_digits(end, n, decimals);
  char* point = end - decimals;
  // Move the integer digits one place towards the start to make room for the point.
  for (char* c = p; c < point; ++c) c[-1] = c[0];
  --p;
  point[-1] = '.';
  if (negative && n != 0) *--p = '-';
  return p;
}

// ".ddd" "E" sign and two exponent digits for n = 0.ddd * 10^d, value n * 10^(p - d).
char* exponent_text(char* end, u128 n, int decimals, int p, bool negative) {
  const int magnitude = p < 0 ? -p : p;
  *--end = static_cast<char>('0' + magnitude % 10);
  *--end = static_cast<char>('0' + magnitude / 10);
  *--end = p < 0 ? '-' : '+';
  *--end = 'E';
  char* start = put_digits(end, n, decimals);
  *--start = '.';
  if (negative && n != 0) *--start = '-';
  return start;
}

void justify(std::string& out, int width, const char* text, std::size_t length) {
  const std::size_t w = static_cast<std::size_t>(width);
  if (length > w) {
    out.append(w, '*');
  } else {
    out.append(w - length, ' ');
    out.append(text, length);
  }
}

// n rounded to d significant digits of a nonzero magnitude with exponent p before
// rounding; a carry into a new leading digit gives 10^d and raises p by one.
struct Significant {
  u128 n = 0;
  int p = 0;
  bool carried = false;
};

Significant significant(const BinaryValue& b, int d) {
  Significant r;
  r.p = estimated_exponent(b.m, b.e);
  Scaled x = scale(b.m, b.e, d - r.p);
  if (x.floor >= powers_of_ten[d]) {  // the estimate was one too small
    ++r.p;
    x = scale(b.m, b.e, d - r.p);
  }
  r.n = rounded(x);
  return r;
}

constexpr std::string_view non_finite_text(const BinaryValue& b) {
  if (b.nan) return "NaN";
  return b.negative ? "-Inf" : "Inf";
}

}  // namespace

std::string field_notation(const FieldSpec& f) {
  static constexpr char LETTERS[] = {'I', 'F', 'E', 'G', 'A'};
  std::string s(1, LETTERS[static_cast<int>(f.code)]);
  s += std::to_string(f.width);
  if (f.code == FieldCode::fixed || f.code == FieldCode::exponent || f.code == FieldCode::general) {
    s += '.';
    s += std::to_string(f.decimals);
  }
  return s;
}

bool field_spec_valid(const FieldSpec& f) {
  if (f.width < 1) return false;
  switch (f.code) {
    case FieldCode::integer: return f.width <= MAX_NUMBER_WIDTH;
    case FieldCode::text: return true;
    case FieldCode::fixed: return f.width <= MAX_NUMBER_WIDTH && f.decimals >= 0 && f.decimals <= MAX_DECIMALS;
    case FieldCode::exponent:
    case FieldCode::general:
      return f.width <= MAX_NUMBER_WIDTH && f.decimals >= 1 && f.decimals <= MAX_DECIMALS;
  }
  return false;
}

void render_integer(std::string& out, const FieldSpec& field, int32_t value) {
  char buffer[16];
  char* end = buffer + sizeof buffer;
  const int64_t v = value;
  char* start = put_digits(end, static_cast<u128>(v < 0 ? -v : v), 1);
  if (v < 0) *--start = '-';
  justify(out, field.width, start, static_cast<std::size_t>(end - start));
}

void render_real(std::string& out, const FieldSpec& field, float value) {
  assert(field_spec_valid(field) && field.code != FieldCode::integer && field.code != FieldCode::text);
  const BinaryValue b = decompose(value);
  if (!b.finite) {
    const std::string_view text = non_finite_text(b);
    justify(out, field.width, text.data(), text.size());
    return;
  }
  const int d = field.decimals;
  char buffer[64];  // the longest text: 38 digits, sign, point and four blanks
  char* end = buffer + sizeof buffer;
  char* start = nullptr;
  if (field.code == FieldCode::fixed) {
    // A value with p integer digits needs at least p + 1 + d columns; one that cannot fit
    // is not scaled. The estimate is p or p - 1, so a scaled value stays below 10^w <= 10^38.
    if (b.m != 0 && estimated_exponent(b.m, b.e) > field.width - d - 1) {
      out.append(static_cast<std::size_t>(field.width), '*');
      return;
    }
    start = fixed_text(end, rounded(scale(b.m, b.e, d)), d, b.negative);
  } else if (b.m == 0) {
    if (field.code == FieldCode::exponent) {
      start = exponent_text(end, 0, d, 0, false);
    } else {
      end -= 4;
      for (int i = 0; i < 4; ++i) end[i] = ' ';
      start = fixed_text(end, 0, d, false);
      end += 4;
    }
  } else {
    Significant s = significant(b, d);
    // G chooses its form on p before rounding.
    if (field.code == FieldCode::general && s.p >= 0 && s.p <= d) {
      int decimals = d - s.p;
      if (s.n == powers_of_ten[d] && decimals > 0) {  // the carry: one digit more before the point
        s.n /= 10;
        --decimals;
      }
      end -= 4;
      for (int i = 0; i < 4; ++i) end[i] = ' ';
      start = fixed_text(end, s.n, decimals, b.negative);
      end += 4;
    } else {
      if (s.n == powers_of_ten[d]) {  // the carry raises the exponent
        s.n /= 10;
        ++s.p;
      }
      start = exponent_text(end, s.n, d, s.p, b.negative);
    }
  }
  justify(out, field.width, start, static_cast<std::size_t>(end - start));
}

void render_text(std::string& out, const FieldSpec& field, std::string_view value) {
  const std::size_t w = static_cast<std::size_t>(field.width);
  if (value.size() >= w) {
    out.append(value.data(), w);
  } else {
    out.append(w - value.size(), ' ');
    out.append(value);
  }
}

}  // namespace ade1d
