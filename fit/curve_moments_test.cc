#include "fit/curve_moments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fit/fit_testing.h"

namespace ade1d {

namespace {

// The time moments of the exact solution, sampled finely on the semi-infinite column,
// against the closed forms: a pulse's are the impulse's plus its box's, to the trapezoid
// rule's 1e-5 (1e-4 in the variance) on 4000 samples; a step's rise, read from its middle 90 % (skewed, not
// normal), within 3 % in the mean and 10 % in the variance at Peclet numbers v x / D of
// 12 and more, which is what a starting value needs.
TEST(CurveMoments, OfTheExactSolutionAreTheClosedForms) {
  struct Case {
    double v, D, k, x, pulse;
  };
  const std::vector<Case> cases = {
      {1.0, 0.01, 0.0, 1.0, 0.0}, {1.0, 0.05, 0.5, 1.0, 0.0}, {2.0, 0.5, 1.5, 3.0, 0.0}, {1.0, 0.01, 0.5, 1.0, 0.4},
      {0.5, 0.02, 0.1, 0.6, 1.0}, {2.0, 0.5, 1.5, 3.0, 0.05}, {1.0, 0.001, 2.0, 1.0, 0.2},
  };
  for (const Case& c : cases) {
    const ColumnModel model{.length = 1.0, .semi_infinite = true, .pulse = c.pulse > 0.0};
    const ModelParameters values = model_values(c.v, c.D, c.k, 1.0, 0.0, c.pulse);
    const double last = 6.0 * c.x / c.v + 2.0 * c.pulse;
    std::vector<double> t, conc;
    for (int i = 1; i <= 4000; ++i) {
      t.push_back(last * i / 4000.0);
      conc.push_back(model_concentration(model, values, c.x, t.back()));
    }
    const Moments impulse = impulse_moments(c.v, c.D, c.k, c.x);
    const double T = c.pulse;
    const std::string what = std::to_string(c.v) + " " + std::to_string(c.D) + " " + std::to_string(c.k) + " " +
                             std::to_string(T);
    if (T > 0.0) {
      const Moments m = curve_moments(t, conc, 0.0);
      EXPECT_NEAR(m.mass / (impulse.mass * T), 1.0, 1e-5) << what;
      EXPECT_NEAR(m.mean / (impulse.mean + T / 2), 1.0, 1e-5) << what;
      EXPECT_NEAR(m.variance / (impulse.variance + T * T / 12), 1.0, 1e-4) << what;
    } else {
      const Moments m = rise_moments(t, conc, 0.0);
      EXPECT_NEAR(m.mass / impulse.mass, 1.0, 1e-9) << what;
      EXPECT_NEAR(m.mean / impulse.mean, 1.0, 0.03) << what;
      EXPECT_NEAR(m.variance / impulse.variance, 1.0, 0.1) << what;
    }
    // And back: the closed forms' moments give the parameters again.
    const TransportEstimate e = transport_from_moments(impulse, c.x, true, 0.0);
    EXPECT_NEAR(e.v / c.v, 1.0, 1e-12) << what;
    EXPECT_NEAR(e.D / c.D, 1.0, 1e-12) << what;
    EXPECT_NEAR(e.k, c.k, 1e-10) << what;
  }
  // First order in k: the mass is e^(-k x / v).
  EXPECT_NEAR(impulse_moments(1.0, 0.001, 0.2, 1.0).mass, std::exp(-0.2), 1e-4);
}

TEST(CurveMoments, SayWhenACurveHasNoShape) {
  EXPECT_FALSE(rise_moments({1.0, 2.0, 3.0}, {0.0, 0.0, 0.0}, 0.0).mass > 0.0);
  EXPECT_TRUE(std::isnan(transport_from_moments({1.0, 0.0, 0.0}, 1.0, true, 0.0).v));
  EXPECT_TRUE(std::isnan(transport_from_moments({1.0, 1.0, 0.1}, 0.0, true, 0.0).D));
}

}  // namespace

}  // namespace ade1d
