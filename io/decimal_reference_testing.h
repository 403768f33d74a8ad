// The slow exact path for the data fields, for tests only: a float's complete decimal
// expansion by big-integer arithmetic, rounded half away from zero on its digit string,
// and every field rendered from that string.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "io/field_render.h"

namespace ade1d {

// A finite value as 0.digits * 10^exponent, digits starting with a nonzero digit;
// digits is empty (and exponent 0) for zero.
struct DecimalExpansion {
  std::string digits;
  int exponent = 0;
  bool negative = false;
};

// The exact expansion of a finite float.
DecimalExpansion exact_decimal(float value);

// The field's w characters, built from the expansion.
std::string reference_integer_field(const FieldSpec& field, int32_t value);
std::string reference_real_field(const FieldSpec& field, float value);
std::string reference_text_field(const FieldSpec& field, std::string_view value);

}  // namespace ade1d
