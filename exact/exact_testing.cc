#include "exact/exact_testing.h"

#include <cmath>

namespace ade1d {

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

namespace {

// (1/2) e^((v - u) x / 2D) erfc((x - u t) / s) + (1/2) e^((v + u) x / 2D) erfc((x + u t) / s),
// u = sqrt(v^2 + 4kD), s = 2 sqrt(D t), with u - v = 4kD / (u + v).
long double unit_response(long double v, long double d, long double k, long double x, long double t) {
  const long double u = std::sqrt(v * v + 4.0L * k * d);
  const long double s = 2.0L * std::sqrt(d * t);
  const long double gap = x - v * t;
  const long double behind = std::exp(-2.0L * k * x / (u + v)) * std::erfc((gap - 4.0L * k * d * t / (u + v)) / s);
  const long double front = std::exp(-gap * gap / (4.0L * d * t) - k * t) * erfcx_reference((x + u * t) / s);
  return 0.5L * (behind + front);
}

}  // namespace

long double semi_infinite_reference(const TransportProblem& p, long double x, long double t) {
  const long double v = p.velocity, d = p.dispersion, k = p.reaction_rate;
  return p.c_initial * std::exp(-k * t) * (1.0L - unit_response(v, d, 0.0L, x, t)) +
         p.c_inlet * unit_response(v, d, k, x, t);
}

}  // namespace ade1d
