/*
 * Checks the growth criterion in two ways, at known boundary values and against the amplification
 * factor sampled over wave numbers, then checks the report's warnings on example runs and on one
 * of them with changed parameters.
 */
#include "plot/scheme_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "plot/params_reader.h"
#include "plot/plot_testing.h"

namespace ade1d {

namespace {

TEST(SchemeNumbers, GrowthCriterionAtItsKnownBoundaries) {
  struct Case {
    double theta, d, courant, reaction;
    bool unstable;
  };
  // The pairs sit close on either side of a limit: Cr 0.44 squares to 0.1936, below 2 d = 0.2, and
  // 0.45 to 0.2025, above it.
  const std::vector<Case> cases = {
      {0.0, 0.5, 0.0, 0.0, false},   {0.0, 0.51, 0.0, 0.0, true},    // explicit dispersion: d <= 1/2
      {0.0, 0.1, 0.44, 0.0, false},  {0.0, 0.1, 0.45, 0.0, true},    // explicit advection: Cr^2 <= 2 d
      {0.0, 0.0, 0.1, 0.0, true},                                    // pure central advection grows
      {0.25, 1.0, 0.0, 0.0, false},  {0.25, 1.01, 0.0, 0.0, true},   // d (1 - 2 theta) <= 1/2
      {0.0, 0.0, 0.0, 2.0, false},   {0.0, 0.0, 0.0, 2.01, true},    // explicit decay: K <= 2
      {0.5, 50.0, 30.0, 5.0, false}, {1.0, 50.0, 30.0, 5.0, false},  // Crank-Nicolson and implicit
      {0.0, 0.0, 0.0, 0.0, false},                                   // nothing happens
  };
  for (const Case& c : cases) {
    EXPECT_EQ(weighted_scheme_unstable(c.theta, c.d, c.courant, c.reaction), c.unstable)
        << "theta " << c.theta << " d " << c.d << " Cr " << c.courant << " K " << c.reaction;
  }
}

TEST(SchemeNumbers, GrowthCriterionAgreesWithTheAmplificationFactor) {
  // |G(xi)| over a fine sampling of wave numbers, away from the neutral boundary.
  std::mt19937 rng(7);
  // theta is drawn beyond 0 to 1 as well, so the criterion is also tried where 1 - 2 theta lies
  // above 1 or below -1.
  std::uniform_real_distribution<double> theta(-0.2, 1.2), d(0.0, 1.5), cr(0.0, 1.5), k(0.0, 2.5);
  int compared = 0;
  for (int n = 0; n < 400; ++n) {
    const double t = theta(rng), dn = d(rng), c = cr(rng), kn = n % 3 == 0 ? 0.0 : k(rng);
    double largest = 0.0;
    // i starts at 1 because xi = 0 without reaction gives z = 0 and |G| = 1, whatever theta is.
    for (int i = 1; i <= 4000; ++i) {
      const double xi = M_PI * i / 4000.0;
      const std::complex<double> z(2.0 * dn * (1.0 - std::cos(xi)) + kn, c * std::sin(xi));
      largest = std::max(largest, std::abs((1.0 - (1.0 - t) * z) / (1.0 + t * z)));
    }
    // So close to 1 the sampling could miss a narrow peak. Stable draws with K = 0 also end here,
    // since their longest sampled wave has |G| just below 1.
    if (std::fabs(largest - 1.0) < 1e-4) continue;
    EXPECT_EQ(weighted_scheme_unstable(t, dn, c, kn), largest > 1.0)
        << "theta " << t << " d " << dn << " Cr " << c << " K " << kn << " |G| " << largest;
    ++compared;
  }
  // At most 99 of the 400 draws may be skipped above.
  EXPECT_GT(compared, 300);  // the sample reaches both sides of the boundary
}

bool has_line(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST(SchemeNumbers, ReportWarnsWhereTheExamplesGoWrong) {
  struct Case {
    std::string name;
    bool oscillates;
    bool grows;
  };
  for (const Case& c : std::vector<Case>{{"sharp_front_cn", false, false},
                                         {"sharp_front_explicit", false, false},
                                         {"characteristic", false, false},
                                         {"unstable_explicit", false, true}}) {
    ProblemParameters p;
    bool restricted = false;
    ASSERT_EQ(read_run_parameters(example_file(c.name + ".in"), p, restricted).line, 0) << c.name;
    const std::vector<std::string> lines = scheme_report(p);
    EXPECT_TRUE(has_line(lines, "grid Peclet number")) << c.name;
    EXPECT_EQ(has_line(lines, "oscillate"), c.oscillates) << c.name;
    EXPECT_EQ(has_line(lines, "unstable"), c.grows) << c.name;
  }
  ProblemParameters p;
  bool restricted = false;
  ASSERT_EQ(read_run_parameters(example_file("sharp_front_cn.in"), p, restricted).line, 0);
  // Setting the field is enough, since scheme_numbers copies it and does not form it again from
  // velocity, dx and dispersion.
  p.peclet_number = 2.5f;
  EXPECT_TRUE(has_line(scheme_report(p), "oscillate"));
  // The rounding of 2000 steps stays below a thousandth; that of 20,000 does not.
  p.time_max = 2000.0f * p.dt;
  // 2000 times 2^-24 is about 1.2e-4; 20,000 steps give about 1.2e-3, just over the limit of 1e-3.
  EXPECT_FALSE(has_line(scheme_report(p), "rounding"));
  p.time_max = 20000.0f * p.dt;
  EXPECT_TRUE(has_line(scheme_report(p), "dt is so small that 32-bit rounding"));
  p.time_max = 4.0f * p.dt;
  // The ratio of the two numbers, 0.25 / 0.125 = 2, is v dx / D: on the Peclet limit but not above
  // it, so the unchanged example draws no oscillation warning.
  EXPECT_EQ(scheme_numbers(p).courant, 0.25f);
  EXPECT_EQ(scheme_numbers(p).dispersion, 0.125f);
}

}  // namespace

}  // namespace ade1d
