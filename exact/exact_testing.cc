#include "exact/exact_testing.h"

#include <cmath>

namespace {
constexpr long double INV_SQRT_PI = 0.564189583547756286948079451560772586L;
}  // namespace

// Below 100 with z^2 split so that its rounding does not enter the exponential; from there
// the asymptotic series is exact to long double rounding within ten terms.
long double erfcx_reference(long double z) {
  if (z <= 100.0L) {
    const long double high = std::floor(z * 16777216.0L) / 16777216.0L;
    return std::exp(high * high) * std::exp((z - high) * (z + high)) * std::erfc(z);
  }
  long double term = 1.0L, sum = 1.0L;
  for (int n = 1; n <= 10; ++n) {
    term *= -(2 * n - 1) / (2.0L * z * z);
    sum += term;
  }
  return INV_SQRT_PI / z * sum;
}
