// The product of a 32-bit step count and a single-precision increment, formed exactly
// and rounded once to single precision (the time of a step, the next print time).
#pragma once
#include <cstdint>

namespace ade1d {

// Exact because long double on x86 holds 64 significand bits: the product needs at most 31 + 24.
inline float exact_product(int32_t n, float x) {
  static_assert(sizeof(long double) > sizeof(double) && __LDBL_MANT_DIG__ >= 55,
                "long double must hold the exact product");
  return static_cast<float>(static_cast<long double>(n) * static_cast<long double>(x));
}

}  // namespace ade1d
