#include "exact/erfcx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "exact/exact_testing.h"

namespace ade1d {

namespace {

constexpr long double INV_SQRT_PI = 0.564189583547756286948079451560772586L;

// -erfcx'(z) / 2 = 1 / sqrt(pi) - z erfcx(z): directly where that cancels little, from the
// continued fraction erfcx = 1 / (sqrt(pi) (z + r)), r = (1/2) / (z + 1 / (z + ...)), beyond.
long double fall_reference(long double z) {
  if (z < 2.0L) return INV_SQRT_PI - z * erfcx_reference(z);
  long double r = 0.0L;
  for (int n = 400; n >= 1; --n) r = 0.5L * n / (z + r);
  return INV_SQRT_PI * r / (z + r);
}

TEST(Erfcx, MatchesLongDoubleAcrossItsRanges) {
  // Each side of the switch to the asymptotic series at 8, and far out, where erfc itself
  // underflows (from 26.5) and then z^2 overflows.
  for (const double z : {0.0, 1e-9, 0.3, 1.0, 2.5, 5.0, 7.999, 8.0, 8.001, 26.0, 27.0, 100.0, 1e4, 1e8, 1e200}) {
    const long double expected = erfcx_reference(z);
    EXPECT_NEAR(erfcx(z) / expected, 1.0L, 5e-16) << "z " << z;
  }
}

TEST(Erfcx, SlopeIsExactHoweverCloseTheArguments) {
  // The step as a part of the scale max(1, z): a plain difference below 1/20 of it would
  // lose up to 16 digits, so each side of 1/20 is checked, and the step 0 that is the
  // derivative.
  for (const double z : {0.0, 0.4, 1.5, 2.0, 3.0, 7.9, 8.1, 40.0, 1e6})
    for (const double part : {0.0, 1e-15, 1e-9, 1e-3, 0.049, 0.051, 0.3, 2.0}) {
      const double dz = part * std::max(1.0, z);
      // A difference of long double values is exact enough from a part of 1e-3 on; at
      // 1e-9 and below the mean slope is the derivative at the middle to (dz / scale)^2.
      const long double expected =
          part >= 1e-3 ? (erfcx_reference(z + static_cast<long double>(dz)) - erfcx_reference(z)) / dz
                       : -2.0L * fall_reference(z + 0.5L * dz);
      EXPECT_NEAR(erfcx_slope(z, dz) / expected, 1.0L, 2e-14) << "z " << z << " dz " << dz;
    }
}

TEST(Erfcx, CurvatureIsExactHoweverCloseTheArguments) {
  // As for the slope, which erfcx_step forms with it as erfcx_slope does: each side of the plain difference at 1/20 of the scale, and the step
  // 0 that is half the second derivative. The references in long double: the difference
  // itself where it cancels by at most (20)^2, and below 1e-9 of the scale the integral of
  // (1 - s) erfcx'' over the step, half the second derivative at its centroid z + dz / 3
  // to (dz / scale)^2.
  for (const double z : {0.0, 0.4, 1.5, 2.0, 3.0, 7.9, 8.1, 40.0})
    for (const double part : {0.0, 1e-15, 1e-9, 0.049, 0.051, 0.3, 2.0}) {
      const long double dz = part * std::max(1.0, z);
      const long double w = z + dz / 3.0L;
      const long double expected =
          part >= 0.049L ? (erfcx_reference(z + dz) - erfcx_reference(z) + 2.0L * dz * fall_reference(z)) / (dz * dz)
                         : erfcx_reference(w) - 2.0L * w * fall_reference(w);
      EXPECT_NEAR(erfcx_curvature(z, static_cast<double>(dz)) / expected, 1.0L, 1e-12) << "z " << z << " dz " << dz;
      EXPECT_EQ(erfcx_step(z, static_cast<double>(dz)).slope, erfcx_slope(z, static_cast<double>(dz)));
    }
}

// A NaN argument (a v t that overflowed) gives NaN, without converting a NaN to an integer
// on the way; the sanitizer build's float-cast-overflow check would stop there.
TEST(Erfcx, ANanArgumentGivesNan) {
  EXPECT_TRUE(std::isnan(erfcx(NAN)));
  for (const double dz : {0.0, 1e-9, 1.0, double{NAN}}) {
    EXPECT_TRUE(std::isnan(erfcx_slope(NAN, dz))) << dz;
    EXPECT_TRUE(std::isnan(erfcx_slope(3.0, NAN) + erfcx_slope(NAN, dz))) << dz;
  }
}

}  // namespace

}  // namespace ade1d
