#include "exact/erfcx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ade1d {

namespace {

constexpr double INV_SQRT_PI = std::numbers::inv_sqrtpi;
// From here on the asymptotic series is exact to rounding within its first 20 terms.
constexpr double ASYMPTOTIC_FROM = 8.0;
constexpr int ASYMPTOTIC_TERMS = 20;
// A slope over a step of at least this part of the scale of erfcx (1, or z where erfcx
// falls like 1 / z) loses no more than about 40 ulp as a plain difference.
constexpr double DIRECT_SLOPE_STEP = 0.05;

// sum_(n >= 1) (-1)^(n + 1) (2n - 1)!! / (2 z^2)^n, for z >= ASYMPTOTIC_FROM:
// erfcx(z) = (1 - tail) / (z sqrt(pi)) and 1 / sqrt(pi) - z erfcx(z) = tail / sqrt(pi).
double asymptotic_tail(double z) {
  const double inverse = 1.0 / (2.0 * z * z);
  double term = inverse;
  double sum = inverse;
  for (int n = 2; n <= ASYMPTOTIC_TERMS; ++n) {
    term *= -(2.0 * n - 1.0) * inverse;
    sum += term;
  }
  return sum;
}

// 1 / sqrt(pi) - z erfcx(z) = -erfcx'(z) / 2, which falls like 1 / (2 sqrt(pi) z^2). As a
// difference it would lose a factor 2 z^2 to cancellation, so from z = 2 on it comes from
// the continued fraction erfcx(z) = 1 / (sqrt(pi) (z + r)), r = (1/2) / (z + 1 / (z + (3/2) /
// (z + ...))), as r / (sqrt(pi) (z + r)); 10 + 240 / z^2 levels are exact to rounding.
double erfcx_fall(double z, double erfcx_z) {
  if (z >= ASYMPTOTIC_FROM) return asymptotic_tail(z) * INV_SQRT_PI;
  // A NaN (from a v t that overflowed) takes this branch too and stays NaN, never reaching
  // the count of levels below, which no NaN can be converted to.
  if (!(z >= 2.0)) return INV_SQRT_PI - z * erfcx_z;
  double r = 0.0;
  for (int n = static_cast<int>(10.0 + 240.0 / (z * z)); n >= 1; --n) r = 0.5 * n / (z + r);
  return r / (z + r) * INV_SQRT_PI;
}
double erfcx_fall(double z) { return erfcx_fall(z, z < 2.0 ? erfcx(z) : 0.0); }

// The 5-point Gauss-Legendre rule on [-1, 1], for the slopes over a step of at most 1/20
// of the scale, where it is exact to rounding.
constexpr double nodes[5] = {0.0, -0.538469310105683091, 0.538469310105683091, -0.906179845938663993,
                             0.906179845938663993};
constexpr double weights[5] = {0.568888888888888889, 0.478628670499366468, 0.478628670499366468,
                               0.236926885056189088, 0.236926885056189088};

// erfcx''(z) / 2 = erfcx(z) - 2 z fall(z). The difference cancels by a factor of about z^2,
// so from ASYMPTOTIC_FROM on it is the asymptotic series differentiated twice:
// erfcx(z) ~ sum c_n z^-(2n + 1) / sqrt(pi), c_n = (-1)^n (2n - 1)!! / 2^n, has half its
// second derivative sum c_n (2n + 1)(n + 1) z^-(2n + 3) / sqrt(pi).
double half_second_derivative(double z, double erfcx_z, double fall) {
  if (!(z >= ASYMPTOTIC_FROM)) return erfcx_z - 2.0 * z * fall;
  const double inverse = 1.0 / (z * z);
  double c = 1.0;
  double sum = 1.0;
  for (int n = 1; n <= ASYMPTOTIC_TERMS; ++n) {
    c *= -(2.0 * n - 1.0) * 0.5 * inverse;
    sum += c * (2.0 * n + 1.0) * (n + 1.0);
  }
  return sum * INV_SQRT_PI * inverse / z;
}

}  // namespace

double erfcx(double z) {
  if (z >= ASYMPTOTIC_FROM) return (1.0 - asymptotic_tail(z)) * INV_SQRT_PI / z;
  // exp(z^2) with z^2 = high^2 + low, high^2 exact (high has 20 fraction bits and z < 8),
  // so that the rounding of z^2 does not pass into the exponential.
  const double high = std::floor(z * 1048576.0) / 1048576.0;
  const double low = (z - high) * (z + high);
  return std::exp(high * high) * std::exp(low) * std::erfc(z);
}

double erfcx_slope(double z, double dz) {
  if (dz >= DIRECT_SLOPE_STEP * std::max(1.0, z)) return (erfcx(z + dz) - erfcx(z)) / dz;
  if (dz == 0.0) return -2.0 * erfcx_fall(z);
  // The mean of erfcx' = -2 (1 / sqrt(pi) - z erfcx) over [z, z + dz] by 5-point
  // Gauss-Legendre: the step is at most 1/20 of the scale, so the rule is exact to rounding.
  double sum = 0.0;
  for (int i = 0; i < 5; ++i) sum += weights[i] * erfcx_fall(z + 0.5 * dz * (1.0 + nodes[i]));
  return -sum;  // -2 times the mean, the weights summing to 2
}

ErfcxStep erfcx_step(double z, double dz) {
  if (dz >= DIRECT_SLOPE_STEP * std::max(1.0, z)) {
    const double rise = erfcx(z + dz) - erfcx(z);
    return {rise / dz, (rise + 2.0 * dz * erfcx_fall(z)) / (dz * dz)};
  }
  if (dz == 0.0) {
    const ErfcxDerivatives d = erfcx_derivatives(z);
    return {d.slope, d.half_curvature};
  }
  // The slope as erfcx_slope forms it, and the integral of (1 - s) erfcx''(z + s dz) over
  // [0, 1] by the same rule at the same points: half the weights times twice the half
  // derivative.
  ErfcxStep step;
  for (int i = 0; i < 5; ++i) {
    const double s = 0.5 * (1.0 + nodes[i]);
    const double w = z + 0.5 * dz * (1.0 + nodes[i]);
    const double e = w < ASYMPTOTIC_FROM ? erfcx(w) : 0.0;
    const double fall = erfcx_fall(w, e);
    step.slope -= weights[i] * fall;
    step.curvature += weights[i] * (1.0 - s) * half_second_derivative(w, e, fall);
  }
  return step;
}

double erfcx_curvature(double z, double dz) { return erfcx_step(z, dz).curvature; }

ErfcxDerivatives erfcx_derivatives(double z) {
  ErfcxDerivatives d;
  d.value = erfcx(z);
  const double fall = erfcx_fall(z, d.value);
  d.slope = -2.0 * fall;
  d.half_curvature = half_second_derivative(z, d.value, fall);
  return d;
}

}  // namespace ade1d
