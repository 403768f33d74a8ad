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

// The response's moments from the transform against what is known of them without it: the
// impulse's closed forms (with decay, and with R as a slower clock); on the semi-infinite
// column the flux inlet's D R / v^2 more in the mean and 3 (D R / v^2)^2 in the variance
// (from the expansion of 1 / (1 + w) in s); the closed vessel's mean R L / v and variance
// (R L / v)^2 (2 / P - 2 (1 - e^-P) / P^2) at the outlet (van der Laan, 1958); the second
// region's 2 (x / v) (1 - beta)^2 R^2 / alpha more in the variance. And the inlet's: a
// box of length T has T / 2 and T^2 / 12; two boxes and a step held in two levels.
TEST(CurveMoments, OfTheColumnModelsAndOfInletHistories) {
  const double v = 0.8, D = 0.05, R = 2.5, x = 1.5;
  ModelParameters p = model_values(v, D);
  p.R = R;
  const auto moments = [&](InletType inlet, ObservedConcentration observed, bool semi_infinite, ModelParameters values) {
    ColumnModel model{.length = x, .semi_infinite = semi_infinite, .pulse = false};
    model.inlet_type = inlet;
    model.observed = observed;
    if (values.beta < 1.0) model.kind = TransportModel::nonequilibrium;
    return column_impulse_moments(model, values, x);
  };
  const auto near = [](const Moments& m, double mass, double mean, double variance, const char* what) {
    EXPECT_NEAR(m.mass / mass, 1.0, 1e-6) << what;
    EXPECT_NEAR(m.mean / mean, 1.0, 1e-6) << what;
    EXPECT_NEAR(m.variance / variance, 1.0, 1e-5) << what;
  };
  const InletType concentration = InletType::concentration, flux = InletType::flux;
  const ObservedConcentration resident = ObservedConcentration::resident, averaged = ObservedConcentration::flux_averaged;
  const Moments slow = impulse_moments(v / R, D / R, 0.0, x);
  near(moments(concentration, resident, true, p), 1.0, slow.mean, slow.variance, "concentration, resident");
  ModelParameters decaying = p;
  decaying.k = 0.3;
  const Moments decay = impulse_moments(v / R, D / R, 0.3 / R, x);
  near(moments(concentration, resident, true, decaying), decay.mass, decay.mean, decay.variance, "with decay");
  const double a = D * R / (v * v);
  near(moments(flux, resident, true, p), 1.0, slow.mean + a, slow.variance + 3.0 * a * a, "flux inlet, resident");
  near(moments(concentration, averaged, true, p), 1.0, slow.mean - a, slow.variance - 3.0 * a * a, "observed as flux");
  near(moments(flux, averaged, true, p), 1.0, slow.mean, slow.variance, "flux inlet observed as flux");
  const double P = v * x / D, tau = R * x / v;
  near(moments(flux, averaged, false, p), 1.0, tau, tau * tau * (2.0 / P - 2.0 * (1.0 - std::exp(-P)) / (P * P)),
       "the closed vessel");
  ModelParameters two = p;
  two.beta = 0.3;
  two.alpha = 0.2;
  near(moments(concentration, resident, true, two), 1.0, slow.mean,
       slow.variance + 2.0 * (x / v) * 0.7 * 0.7 * R * R / 0.2, "two regions");

  const Moments box = inlet_moments({{0.0, 1.0}, {0.4, 0.0}});
  near(box, 0.4, 0.2, 0.16 / 12.0, "a box");
  const Moments boxes = inlet_moments({{0.0, 1.0}, {1.0, 0.0}, {2.0, 1.0}, {3.0, 0.0}});
  near(boxes, 2.0, 1.5, (1.0 / 12.0) + 1.0, "two boxes");
  const Moments held = inlet_moments({{1.0, 0.5}, {2.0, 1.0}});
  near(held, 1.0, 1.5, 0.25, "a step in two levels");
}

}  // namespace

}  // namespace ade1d
