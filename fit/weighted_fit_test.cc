// Weighted least squares, from a column sd: the fit against the closed form of a model
// that is linear in its one fitted parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/fit_statistics.h"
#include "fit/fit_testing.h"

namespace ade1d {

namespace {

// C = inlet g(x, t) with the initial value 0: the weighted estimate of the inlet is
// sum w^2 c g / sum w^2 g^2 (w = 1/sd), its variance s^2 / sum w^2 g^2 with
// s^2 = sum w^2 (c - C)^2 / (n - 1). The standard deviations span a factor 50, and one
// observation far off the rest has an sd that makes it count for almost nothing.
TEST(WeightedFit, TheInletMatchesTheClosedFormOfWeightedLeastSquares) {
  const ColumnModel model{.length = 1.0, .semi_infinite = false, .pulse = false};
  const ModelParameters truth = model_values(1.0, 0.1, 0.0, 2.0);
  Observations o = model_observations(model, truth, even_times(20, 2.0), {0.5, 1.0}, 0.02, 7);
  for (std::size_t i = 0; i < o.t.size(); ++i) o.sd.push_back(0.01 * (1.0 + static_cast<double>(i % 5) * 12.0));
  o.c[10] += 5.0;
  o.sd[10] = 100.0;
  const FitSetup s = setup_fitting(model, model_values(1.0, 0.1, 0.0, 0.5), {Parameter::inlet});
  const FitOutcome f = fit_observations(o, s, s.values);
  ASSERT_TRUE(f.produced && f.converged) << f.stop_reason;
  const FitStatistics st = fit_statistics(o, f);

  const ModelParameters unit_inlet = model_values(1.0, 0.1, 0.0, 1.0);
  double cg = 0.0, gg = 0.0;
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    const double g = model_concentration(model, unit_inlet, o.x[i], o.t[i]);
    const double w2 = 1.0 / (o.sd[i] * o.sd[i]);
    cg += w2 * o.c[i] * g;
    gg += w2 * g * g;
  }
  const double inlet = cg / gg;
  EXPECT_NEAR(f.values.inlet, inlet, 1e-9 * inlet);
  EXPECT_NEAR(f.values.inlet, 2.0, 0.03);  // the far-off observation hardly moved it
  double ssq = 0.0;
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    const double r = (o.c[i] - inlet * model_concentration(model, unit_inlet, o.x[i], o.t[i])) / o.sd[i];
    ssq += r * r;
  }
  EXPECT_NEAR(st.ssq, ssq, 1e-9 * ssq);
  ASSERT_EQ(st.std_error.size(), 1u);
  const double error = std::sqrt(ssq / static_cast<double>(o.t.size() - 1) / gg);
  EXPECT_NEAR(st.std_error[0], error, 1e-6 * error);

  // Standard deviations all 1e-90 times as large weigh alike: the same estimate and error.
  Observations tiny = o;
  for (double& sd : tiny.sd) sd *= 1e-90;
  const FitOutcome g = fit_observations(tiny, s, s.values);
  ASSERT_TRUE(g.produced && g.converged) << g.stop_reason;
  EXPECT_NEAR(g.values.inlet, inlet, 1e-9 * inlet);
  EXPECT_NEAR(fit_statistics(tiny, g).std_error.at(0), error, 1e-6 * error);

  // Unweighted, the far-off observation pulls the inlet well away.
  o.sd.clear();
  EXPECT_GT(std::fabs(fit_observations(o, s, s.values).values.inlet - 2.0), 0.05);
}

}  // namespace

}  // namespace ade1d
