/*
 * Fits data computed from the model itself, so that the parameters the solver should find are
 * known beforehand. Each test makes observations and a setup, passes them with a start to
 * fit_observations or global_fit, and reads the FitOutcome: first whether values were produced,
 * then convergence, stop reason and values. The paths that end early are driven on purpose, by a
 * step limit, a raised stop flag, too few observations and an undefined start. The last test also
 * rebuilds a standard error from its own Jacobian, as a check on fit_statistics.
 */
#include "fit/least_squares.h"

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_linalg.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "fit/fit_statistics.h"
#include "fit/fit_testing.h"
#include "fit/global_fit.h"
#include "fit/start_values.h"

namespace ade1d {

namespace {

// Data made from the model itself are fitted back to their own parameters, from the
// estimates read off the data, for each kind of model the program fits.
TEST(LeastSquares, RecoversTheParametersOfNoiselessData) {
  using P = Parameter;
  // No fitted parameter may have a true value of 0 here, since the check below divides by it. The
  // k of 0 in the step and pulse cases is held, not fitted.
  const std::vector<ModelCase> cases = {
      {"a step at the outlet", {1.0, false, false}, model_values(1.0, 0.01), {P::v, P::D}, even_times(40, 2.0), {1.0}},
      {"a column 30 long", {30.0, false, false}, model_values(12.0, 3.6), {P::v, P::D}, even_times(30, 6.0), {30.0}},
      {"decay at three depths", {1.0, false, false}, model_values(1.0, 0.02, 0.5), {P::v, P::D, P::k},
       even_times(20, 2.0), {0.3, 0.6, 1.0}},
      {"a pulse", {1.0, false, true}, model_values(1.0, 0.01, 0, 1, 0, 0.5), {P::v, P::D, P::pulse},
       even_times(40, 2.5), {1.0}},
      {"semi-infinite", {1.0, true, false}, model_values(1.0, 0.05), {P::v, P::D}, even_times(40, 2.0), {1.0}},
      {"semi-infinite, decay at three depths", {20.0, true, false}, model_values(4.0, 2.0, 0.3),
       {P::v, P::D, P::k}, even_times(40, 10.0), {6.0, 12.0, 20.0}},
      {"a semi-infinite pulse with its inlet value", {1.0, true, true}, model_values(0.5, 0.01, 0, 3, 0, 0.8),
       {P::v, P::D, P::inlet, P::pulse}, even_times(40, 4.0), {1.0}},
      {"decay of an initial concentration", {1.0, false, false}, model_values(1.0, 0.02, 0.5, 2, 0.3, 0),
       {P::v, P::D, P::k, P::inlet, P::initial}, even_times(20, 2.0), {0.3, 0.6, 1.0}},
  };
  for (const ModelCase& c : cases) {
    const Observations o = model_observations(c.model, c.truth, c.times, c.positions);
    FitSetup s = setup_fitting(c.model, c.truth, c.fitted);
    // setup_fitting was handed the true values; given is emptied before starting_values sees the
    // setup, so that the start is to come from the data.
    s.given = {};
    const FitOutcome f = fit_observations(o, s, starting_values(o, s));
    // An assertion that fails leaves the whole test, later cases included; without it the loop
    // over model_c could index an outcome that holds no values.
    ASSERT_TRUE(f.produced) << c.what << ": " << f.error;
    EXPECT_TRUE(f.converged) << c.what << ": " << f.stop_reason;
    for (const Parameter p : c.fitted) {
      // The ratio makes the tolerance relative: a D of 0.01 may be off by 1e-8, a v of 12 by
      // 1.2e-5.
      EXPECT_NEAR(value_of(f.values, p) / value_of(c.truth, p), 1.0, 1e-6) << c.what << ": " << parameter_name(p);
    }
    for (std::size_t i = 0; i < o.t.size(); ++i) EXPECT_NEAR(f.model_c[i], o.c[i], 1e-8) << c.what << " row " << i;
  }
}

TEST(LeastSquares, ConvergesOnNoisyDataOfTheLaplaceDomainModel) {
  // Effluent curves of a column 30 long with noise of 0.01, from starts near the values: the
  // slopes of the inverted transform must be as good as the gradient test needs, whose
  // rounding is larger than the closed forms'.
  using P = Parameter;
  ColumnModel effluent{.length = 30.0, .semi_infinite = false, .pulse = true};
  effluent.inlet_type = InletType::flux;
  effluent.observed = ObservedConcentration::flux_averaged;
  // Copied after the flux inlet and flux-averaged observation are set, so that it inherits both.
  ColumnModel two_regions = effluent;
  two_regions.kind = TransportModel::nonequilibrium;
  ModelParameters exchange = model_values(12.0, 3.6, 0, 1, 0, 1);
  // A beta of 1 would count as equilibrium whatever the kind, and model_route would then leave the
  // Laplace route; 0.5 keeps the case on it.
  exchange.beta = 0.5;
  exchange.alpha = 0.3;
  ColumnModel concentration_inlet = effluent;
  concentration_inlet.inlet_type = InletType::concentration;
  concentration_inlet.pulse = false;
  // Copying the truth leaves v, which this case does not fit, at 12; D, beta and alpha alone are
  // moved away from it.
  ModelParameters exchange_start = exchange;
  exchange_start.D = 3.0;
  exchange_start.beta = 0.6;
  exchange_start.alpha = 0.5;
  struct Case {
    ModelCase c;
    ModelParameters start;
  };
  const std::vector<Case> cases = {
      {{"a nonequilibrium pulse", two_regions, exchange, {P::D, P::beta, P::alpha}, even_times(40, 10.0), {30.0}},
       exchange_start},
      {{"an equilibrium step, flux-averaged", concentration_inlet, model_values(12.0, 3.6), {P::v, P::D},
        even_times(40, 10.0), {30.0}},
       model_values(13.0, 4.0)},
  };
  for (const auto& [c, start] : cases) {
    const Observations o = model_observations(c.model, c.truth, c.times, c.positions, 0.01, 7);
    const FitOutcome f = fit_observations(o, setup_fitting(c.model, c.truth, c.fitted), start);
    ASSERT_TRUE(f.produced) << c.what << ": " << f.error;
    // The values are not compared with the truth, because noise moves the minimum itself away from
    // it.
    EXPECT_TRUE(f.converged) << c.what << ": " << f.stop_reason;
  }
}

TEST(LeastSquares, SaysWhenTheIterationStopsShort) {
  const ColumnModel column{.length = 1.0, .semi_infinite = false, .pulse = false};
  const Observations o = model_observations(column, model_values(1.0, 0.01), even_times(40, 2.0), {1.0});
  // The start has half the true v and five times the true D, too far off for a single step to
  // converge.
  const FitSetup s = setup_fitting(column, model_values(0.5, 0.05), {Parameter::v, Parameter::D});
  const FitOutcome f = fit_observations(o, s, s.values, 1);
  ASSERT_TRUE(f.produced);
  EXPECT_FALSE(f.converged);
  EXPECT_EQ(f.iterations, 1u);
  EXPECT_EQ(f.stop_reason, "no convergence within 1 iteration");
  // The best values found so far are kept: nearer than the start.
  EXPECT_LT(std::fabs(f.values.v - 1.0), 0.5);
}

// Someone waiting for the fit gave up: every stage ends at its next step, unconverged,
// saying so, and the profiles find no end.
TEST(LeastSquares, AStopFlagEndsEveryStageAtItsNextStep) {
  const ColumnModel column{.length = 1.0, .semi_infinite = false, .pulse = false};
  Observations o = model_observations(column, model_values(1.0, 0.01), even_times(40, 2.0), {1.0});
  // The pattern repeats -0.01, 0, 0.01, so the residuals and the standard errors do not vanish.
  // The cast comes before the subtraction because i % 3 is unsigned and 0 - 1 would wrap around.
  for (std::size_t i = 0; i < o.c.size(); ++i) o.c[i] += 0.01 * (static_cast<double>(i % 3) - 1.0);  // noise
  FitSetup s = setup_fitting(column, model_values(0.5, 0.05), {Parameter::v, Parameter::D});
  // This fit has to run before the flag is attached to the setup: its finished values and
  // statistics are needed below.
  const FitOutcome done = fit_observations(o, s, s.values);
  std::atomic<bool> stop{true};
  s.stop = &stop;
  for (const FitOutcome& f : {fit_observations(o, s, s.values), global_fit(o, s, s.values)}) {
    ASSERT_TRUE(f.produced);
    EXPECT_FALSE(f.converged);
    // The flag is up before the fit begins, so no step is taken, yet the outcome still counts as
    // produced.
    EXPECT_EQ(f.iterations, 0u);
    EXPECT_EQ(f.stop_reason, STOPPED_REASON);
  }
  // Differs from the finished fit in the flag alone, so that missing profile ends can be put down
  // to the flag.
  FitOutcome stopped_later = done;
  stopped_later.stop = &stop;
  const FitStatistics st = fit_statistics(o, done);
  for (const ProfileInterval& p : profile_intervals(o, stopped_later, st.std_error, st.t_quantile)) {
    EXPECT_TRUE(std::isnan(p.low) && std::isnan(p.high));
  }
}

TEST(LeastSquares, ProducesNoValuesWithoutAModelOrEnoughData) {
  const ColumnModel column{.length = 1.0, .semi_infinite = false, .pulse = false};
  const Observations o = model_observations(column, model_values(1.0, 0.01), {0.5, 1.0}, {1.0});
  const FitSetup s = setup_fitting(column, model_values(1.0, 0.01), {Parameter::v, Parameter::D});
  // Two observations for two fitted parameters are refused: there must be more observations than
  // parameters.
  EXPECT_FALSE(fit_observations(o, s, s.values).produced);
  const Observations more = model_observations(column, s.values, {0.5, 1.0, 1.5}, {1.0});
  // Three observations are enough, but a D of 0 fails model_defined. The next line repeats the
  // call with a valid start, which shows that the start caused the refusal.
  EXPECT_FALSE(fit_observations(more, s, model_values(1.0, 0.0)).produced);
  EXPECT_TRUE(fit_observations(more, s, s.values).produced);
}

// A true k of 0 with noise, fitted as the program fits it: about half the fits want k below
// 0. They end at the bound in a few iterations (no creeping towards it), say so, and give
// the one-sided interval
// [0, t(0.95) s.e.] with the standard error of (J^T J)^-1 s^2 from a Jacobian formed
// here by one-sided differences at k = 0.
TEST(LeastSquares, AParameterWhoseBestValueIsBelowZeroEndsAtItsBound) {
  const ColumnModel column{.length = 1.0, .semi_infinite = false, .pulse = false};
  const ModelParameters truth = model_values(1.0, 0.02, 0.0);
  int at_bound = 0;
  for (unsigned long seed = 1; seed <= 40; ++seed) {
    const Observations o = model_observations(column, truth, even_times(30, 2.0), {0.5, 1.0}, 0.01, seed);
    FitSetup s = setup_fitting(column, truth, {Parameter::v, Parameter::D, Parameter::k});
    s.given = {};
    const FitOutcome f = global_fit(o, s, starting_values(o, s));
    ASSERT_TRUE(f.converged) << seed << ": " << f.stop_reason;
    EXPECT_LE(f.iterations, 15u) << seed;
    const FitStatistics st = fit_statistics(o, f);
    ASSERT_EQ(st.failure, "") << seed;
    // Index 2 is k throughout, in at_bound, std_error, the intervals and the profiles, as the
    // fitted order is v, D, k.
    if (!f.at_bound[2]) {
      EXPECT_GT(f.values.k, 0.0) << seed;
      continue;
    }
    ++at_bound;
    // Exact equality holds because a step below the bound is cut at 0 and k is held there, not
    // left at some small value.
    EXPECT_EQ(f.values.k, 0.0);
    const std::size_t n = o.t.size();
    // Must start from zeros, since the products are added up in place.
    gsl_matrix* jtj = gsl_matrix_calloc(3, 3);
    std::vector<std::vector<double>> J(n, std::vector<double>(3));
    for (std::size_t j = 0; j < 3; ++j) {
      const Parameter p = f.fitted[j];
      ModelParameters up = f.values;
      // A relative step would be 0 for k at its bound, and the difference quotient would divide by
      // it; k therefore takes an absolute 1e-6, while a D of 0.02 takes 2e-8. The step goes
      // upwards because a negative k is outside the model's domain.
      const double h = p == Parameter::k ? 1e-6 : 1e-6 * value_of(f.values, p);
      value_of(up, p) += h;
      for (std::size_t i = 0; i < n; ++i) {
        // model_c serves as the unshifted value, so it must belong to f.values. No row weight
        // enters, which agrees with the fit's Jacobian only where the weights are 1.
        J[i][j] = (model_concentration(column, up, o.x[i], o.t[i]) - f.model_c[i]) / h;
      }
    }
    for (std::size_t a = 0; a < 3; ++a) {
      for (std::size_t b = 0; b < 3; ++b) {
        for (std::size_t i = 0; i < n; ++i) *gsl_matrix_ptr(jtj, a, b) += J[i][a] * J[i][b];
      }
    }
    // Both calls work in place: the first replaces the matrix by its Cholesky factor, the second
    // that factor by the inverse of the original matrix, so their order is fixed.
    gsl_linalg_cholesky_decomp1(jtj);
    gsl_linalg_cholesky_invert(jtj);
    // k still counts among the three parameters taken off the degrees of freedom, although it is
    // held at its bound.
    const double se = std::sqrt(st.ssq / static_cast<double>(n - 3) * gsl_matrix_get(jtj, 2, 2));
    // Freed before the assertion on the profile's size, which returns from the test when it fails.
    gsl_matrix_free(jtj);
    EXPECT_NEAR(st.std_error[2] / se, 1.0, 1e-3) << seed;
    EXPECT_EQ(st.ci_low[2], 0.0);
    ASSERT_EQ(st.profile.size(), 3u);
    EXPECT_EQ(st.profile[2].low, 0.0);
    EXPECT_GT(st.profile[2].high, 0.0);
    // The lower end is fixed at 0, so the whole 5 % lies above the upper end: the quantile is
    // 0.95, not the 0.975 of a two-sided interval.
    EXPECT_NEAR(st.ci_high[2], gsl_cdf_tdist_Pinv(0.95, static_cast<double>(n - 3)) * st.std_error[2], 1e-15);
  }
  // With even odds, 20 of the 40 fits are expected at the bound, with a standard deviation of
  // about 3.2; the limits 10 and 30 lie some three of these away.
  EXPECT_GE(at_bound, 10);
  EXPECT_LE(at_bound, 30);
}

}  // namespace

}  // namespace ade1d
