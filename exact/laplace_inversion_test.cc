#include "exact/laplace_inversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ade1d {

namespace {

using Complex = std::complex<double>;

// A transform with its inverse, both scaled to the range's t_max so that every range sees
// the same shape: a constant, a decay over the range, a spreading front and a delayed step.
struct KnownPair {
  std::string name;
  Complex (*transform)(Complex s, double t_max);
  double (*inverse)(double t, double t_max);
};

const KnownPair PAIRS[] = {
    {"1/s", [](Complex s, double) { return 1.0 / s; }, [](double, double) { return 1.0; }},
    {"1/(s+a)", [](Complex s, double t_max) { return 1.0 / (s + 2.0 / t_max); },
     [](double t, double t_max) { return std::exp(-2.0 * t / t_max); }},
    {"erfc", [](Complex s, double t_max) { return std::exp(-std::sqrt(t_max) * std::sqrt(s)) / s; },
     [](double t, double t_max) { return std::erfc(std::sqrt(t_max) / (2.0 * std::sqrt(t))); }},
    {"delayed step", [](Complex s, double t_max) { return std::exp(-0.75 * t_max * s) / s; },
     [](double t, double t_max) { return t > 0.75 * t_max ? 1.0 : 0.0; }},
};

TEST(LaplaceInversion, InvertsKnownTransformsAcrossTheirRange) {
  for (const KnownPair& pair : PAIRS)
    for (const double t_max : {1e-3, 1.0, 1e4}) {
      const InversionNodes nodes = inversion_nodes(t_max);
      std::vector<Complex> values;
      for (const Complex s : nodes.s) values.push_back(pair.transform(s, t_max));
      const ContinuedFraction fraction = continued_fraction(values);
      ASSERT_TRUE(fraction.complete) << pair.name;
      for (int i = 0; i <= 100; ++i) {
        const double t = t_max / INVERSION_RANGE_RATIO * std::pow(INVERSION_RANGE_RATIO, i / 100.0);
        if (pair.name == "delayed step" && std::fabs(t - 0.75 * t_max) < 0.1 * t_max) continue;
        EXPECT_NEAR(invert_at(nodes, fraction, t), pair.inverse(t, t_max), 1e-10)
            << pair.name << " t_max " << t_max << " t " << t;
      }
    }
}

TEST(LaplaceInversion, StopsTheFractionAtAValueBelowTheSmallestDouble) {
  // e^(-a sqrt s) / s underflows at every node but the first few: the fraction keeps the
  // terms it has, and the inverse, erfc(a / 2 sqrt t) = 0 to rounding, stays 0.
  const InversionNodes nodes = inversion_nodes(1.0);
  std::vector<Complex> values;
  for (const Complex s : nodes.s) values.push_back(std::exp(-150.0 * std::sqrt(s)) / s);
  const ContinuedFraction fraction = continued_fraction(values);
  EXPECT_FALSE(fraction.complete);
  EXPECT_LT(fraction.d.size(), values.size());
  EXPECT_NEAR(invert_at(nodes, fraction, 0.8), 0.0, 1e-12);
  // Every value 0: an empty fraction, the inverse 0.
  EXPECT_EQ(invert_at(nodes, continued_fraction(std::vector<Complex>(nodes.s.size())), 0.8), 0.0);
}

}  // namespace

}  // namespace ade1d
