#include "fit/curve_moments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/fit_testing.h"

namespace ade1d {

namespace {

// The moments of the exact solution, sampled finely on the semi-infinite column, against
// the closed forms: the rise of a step is the impulse response; a pulse adds its box.
// The trapezoid rule on 4000 samples is good to about 1e-5 here; decay enters through w.
TEST(CurveMoments, OfTheExactSolutionAreTheClosedForms) {
  struct Case {
    double v, D, k, x, pulse;
  };
  const std::vector<Case> cases = {
      {1.0, 0.01, 0.0, 1.0, 0.0}, {1.0, 0.05, 0.5, 1.0, 0.0}, {2.0, 0.5, 1.5, 3.0, 0.0},
      {1.0, 0.01, 0.5, 1.0, 0.4}, {0.5, 0.02, 0.1, 0.6, 1.0},
  };
  for (const Case& c : cases) {
    const ColumnModel model{1.0, true, c.pulse > 0.0};
    const ModelParameters values = model_values(c.v, c.D, c.k, 1.0, 0.0, c.pulse);
    const double last = 6.0 * c.x / c.v + 2.0 * c.pulse;
    std::vector<double> t, conc;
    for (int i = 1; i <= 4000; ++i) {
      t.push_back(last * i / 4000.0);
      conc.push_back(model_concentration(model, values, c.x, t.back()));
    }
    const Moments impulse = impulse_moments(c.v, c.D, c.k, c.x);
    const Moments m = c.pulse > 0.0 ? curve_moments(t, conc, 0.0) : rise_moments(t, conc, 0.0);
    const double T = c.pulse;
    const double mass = c.pulse > 0.0 ? impulse.mass * T : impulse.mass;
    EXPECT_NEAR(m.mass / mass, 1.0, 1e-5) << c.v << " " << c.D << " " << c.k << " " << T;
    EXPECT_NEAR(m.mean / (impulse.mean + T / 2), 1.0, 1e-5) << c.v << " " << c.D << " " << c.k << " " << T;
    EXPECT_NEAR(m.variance / (impulse.variance + T * T / 12), 1.0, 1e-4) << c.v << " " << c.D << " " << c.k << " " << T;
    // And back: the closed forms' moments give the parameters again.
    const TransportEstimate e = transport_from_moments(impulse, c.x, true, 0.0);
    EXPECT_NEAR(e.v / c.v, 1.0, 1e-12);
    EXPECT_NEAR(e.D / c.D, 1.0, 1e-12);
    EXPECT_NEAR(e.k, c.k, 1e-10);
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
