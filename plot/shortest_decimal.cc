/*
 * Turns floats into short text that reads back to the same value. A lone value goes through
 * std::to_chars, while a step's time is rebuilt as the integer product of steps and the decimal
 * digits of dt, then rounded once to float. That rebuilt value replaces the run's time only when
 * the two are at most one float step apart.
 */
#include "plot/shortest_decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ade1d {

std::string shortest_decimal(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
  const float size = std::fabs(v);
  const bool fixed = size == 0.0f || (size >= 1e-4f && size < 1e7f);
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, v, fixed ? std::chars_format::fixed
                                                                      : std::chars_format::scientific).ptr;
  std::string s(text, end);
  // "1e-05" -> "1e-5": the exponent's digits without leading zeros.
  if (const std::size_t e = s.find('e'); e != std::string::npos) {
    // Skips the 'e' and the sign that to_chars always writes; the loop keeps the last digit.
    std::size_t digits = e + 2;
    while (digits + 1 < s.size() && s[digits] == '0') s.erase(digits, 1);
  }
  return s;
}

namespace {

// A decimal as digits times a power of ten.
struct Decimal {
  int64_t digits = 0;
  int exponent = 0;
};

// The shortest decimal of a positive finite float, as digits and an exponent.
Decimal decimal_of(float v) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific).ptr;
  const std::string s(text, end);  // "d.ddde+XX"
  Decimal d;
  int fraction_digits = 0;
  bool after_point = false;
  std::size_t i = 0;
  for (; i < s.size() && s[i] != 'e'; ++i) {
    if (s[i] == '.') {
      after_point = true;
      continue;
    }
    d.digits = d.digits * 10 + (s[i] - '0');
    fraction_digits += after_point;
  }
  // "1.25e-03" gives digits 125, two of them after the point, so the exponent is -3 - 2 = -5.
  d.exponent = std::stoi(s.substr(i + 1)) - fraction_digits;
  return d;
}

}  // namespace

std::string step_time_text(int32_t steps, float dt, float time) {
  // The negated comparison also turns away a NaN dt, which has no digits to parse.
  if (steps <= 0 || !(dt > 0.0f) || !std::isfinite(dt) || !std::isfinite(time)) return shortest_decimal(time);
  Decimal product = decimal_of(dt);
  product.digits *= steps;  // below 2^31 * 10^9
  // 40 steps of 0.005: 5e-3 becomes 200e-3, which reads back as 0.2f.
  const std::string text = std::to_string(product.digits) + "e" + std::to_string(product.exponent);
  return shortest_near(std::strtof(text.c_str(), nullptr), time);
}

std::string shortest_near(float wanted, float actual) {
  const bool within_a_step =
      wanted == actual || wanted == std::nextafter(actual, INFINITY) || wanted == std::nextafter(actual, -INFINITY);
  return shortest_decimal(within_a_step ? wanted : actual);
}

}  // namespace ade1d
