#include "fit/fit_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/fit_testing.h"
#include "fit/start_values.h"

namespace ade1d {

namespace {

// With Gaussian noise of a known size, the 95 % intervals must hold the true values in
// 95 % of the fits. 1000 fits per parameter: the count of hits is binomial with a
// standard deviation of 6.9, so a correct program lands within 926..974 (3.5 standard
// deviations, missed by chance once in 2000 runs) while intervals too narrow or wide by
// a tenth land outside it. The mean of s^2 must be the noise variance within 2 % (its
// standard error is 0.7 %): dividing by n instead of n - p would be 5 % low.
TEST(FitStatistics, IntervalsHoldTheTrueValuesInNineteenFitsOfTwenty) {
  const ColumnModel column{.length = 1.0, .semi_infinite = true, .pulse = false};
  const ModelParameters truth = model_values(1.0, 0.02, 0.0);
  const double noise = 0.02;
  const int fits = 1000;
  std::vector<int> hits(2, 0);
  double mean_variance = 0.0;
  for (int seed = 1; seed <= fits; ++seed) {
    const Observations o = model_observations(column, truth, even_times(40, 2.0), {1.0}, noise, seed);
    FitSetup s = setup_fitting(column, truth, {Parameter::v, Parameter::D});
    s.given = {};
    const FitOutcome f = fit_observations(o, s, starting_values(o, s));
    ASSERT_TRUE(f.produced && f.converged) << seed;
    const FitStatistics st = fit_statistics(o, f);
    ASSERT_TRUE(st.identifiable) << seed;
    hits[0] += st.ci_low[0] <= truth.v && truth.v <= st.ci_high[0];
    hits[1] += st.ci_low[1] <= truth.D && truth.D <= st.ci_high[1];
    mean_variance += st.ssq / static_cast<double>(st.degrees_of_freedom) / fits;
  }
  for (const int h : hits) {
    EXPECT_GE(h, 926);
    EXPECT_LE(h, 974);
  }
  EXPECT_NEAR(mean_variance / (noise * noise), 1.0, 0.02);
}

// The errors and correlations of one small fit against s^2 (J^T J)^-1 formed here from a
// Jacobian of the model's own central differences, inverted by Gauss-Jordan elimination.
TEST(FitStatistics, ErrorsAreThoseOfTheCovarianceOfAFiniteDifferenceJacobian) {
  const ColumnModel column{.length = 2.0, .semi_infinite = false, .pulse = false};
  const ModelParameters truth = model_values(1.5, 0.04, 0.3);
  const std::vector<Parameter> fitted = {Parameter::v, Parameter::D, Parameter::k};
  const Observations o = model_observations(column, truth, even_times(6, 3.0), {1.0, 2.0}, 0.01, 5);
  const FitOutcome f = fit_observations(o, setup_fitting(column, truth, fitted), truth);
  ASSERT_TRUE(f.produced && f.converged);
  const FitStatistics st = fit_statistics(o, f);
  ASSERT_TRUE(st.identifiable);

  const std::size_t n = o.t.size(), p = fitted.size();
  std::vector<std::vector<double>> J(n, std::vector<double>(p));
  for (std::size_t j = 0; j < p; ++j) {
    ModelParameters up = f.values, down = f.values;
    const double h = 1e-4 * value_of(f.values, fitted[j]);
    value_of(up, fitted[j]) += h;
    value_of(down, fitted[j]) -= h;
    for (std::size_t i = 0; i < n; ++i) {
      J[i][j] = (model_concentration(column, up, o.x[i], o.t[i]) - model_concentration(column, down, o.x[i], o.t[i])) /
                (2.0 * h);
    }
  }
  // [J^T J | I] reduced to [I | (J^T J)^-1].
  std::vector<std::vector<double>> a(p, std::vector<double>(2 * p, 0.0));
  for (std::size_t r = 0; r < p; ++r) {
    for (std::size_t c = 0; c < p; ++c) {
      for (std::size_t i = 0; i < n; ++i) a[r][c] += J[i][r] * J[i][c];
    }
    a[r][p + r] = 1.0;
  }
  for (std::size_t c = 0; c < p; ++c) {
    const double pivot = a[c][c];
    for (double& e : a[c]) e /= pivot;
    for (std::size_t r = 0; r < p; ++r) {
      if (r == c) continue;
      const double m = a[r][c];
      for (std::size_t k = 0; k < 2 * p; ++k) a[r][k] -= m * a[c][k];
    }
  }
  double ssq = 0.0;
  for (std::size_t i = 0; i < n; ++i) ssq += (o.c[i] - f.model_c[i]) * (o.c[i] - f.model_c[i]);
  const double s2 = ssq / static_cast<double>(n - p);
  EXPECT_NEAR(st.ssq, ssq, 1e-15);
  EXPECT_EQ(st.degrees_of_freedom, n - p);
  for (std::size_t r = 0; r < p; ++r) {
    const double se = std::sqrt(s2 * a[r][p + r]);
    EXPECT_NEAR(st.std_error[r] / se, 1.0, 1e-5) << parameter_name(fitted[r]);
    EXPECT_NEAR(st.t_value[r], value_of(f.values, fitted[r]) / se, 1e-5 * std::fabs(st.t_value[r]));
    // Student's t at 0.975 for 9 degrees of freedom is 2.262157.
    EXPECT_NEAR((st.ci_high[r] - st.ci_low[r]) / (2.0 * se), 2.262157, 1e-5);
    for (std::size_t c = 0; c < p; ++c) {
      const double correlation = a[r][p + c] / std::sqrt(a[r][p + r] * a[c][p + c]);
      EXPECT_NEAR(st.correlation[r * p + c], correlation, 1e-6) << r << " " << c;
    }
  }
  double mean = 0.0, spread = 0.0;
  for (const double c : o.c) mean += c / static_cast<double>(n);
  for (const double c : o.c) spread += (c - mean) * (c - mean);
  EXPECT_NEAR(st.r2, 1.0 - ssq / spread, 1e-12);
  EXPECT_NEAR(st.rmse, std::sqrt(ssq / static_cast<double>(n)), 1e-15);
}

// k and the inlet value from replicates at one late time at one position: every row of J
// is the same, so only one combination of the two is determined. And a position at the
// inlet, where the concentration is the inlet value whatever v and D are.
TEST(FitStatistics, ParametersTheDataCannotDetermineAreNamed) {
  struct Case {
    std::vector<Parameter> fitted;
    std::vector<double> times;
    double x;
    std::vector<Parameter> dependent;
  };
  using P = Parameter;
  const std::vector<Case> cases = {
      {{P::k, P::inlet}, std::vector<double>(8, 5.0), 1.0, {P::k, P::inlet}},
      {{P::v, P::D, P::k, P::inlet}, std::vector<double>(8, 5.0), 1.0, {P::v, P::D, P::k, P::inlet}},
      {{P::v, P::D}, even_times(8, 2.0), 0.0, {P::v}},
  };
  const ColumnModel column{.length = 1.0, .semi_infinite = false, .pulse = false};
  ModelParameters truth = model_values(1.0, 0.05, 0.4);
  for (const Case& c : cases) {
    const Observations o = model_observations(column, truth, c.times, {c.x}, 0.01, 3);
    const FitOutcome f = fit_observations(o, setup_fitting(column, truth, c.fitted), truth);
    ASSERT_TRUE(f.produced);
    const FitStatistics st = fit_statistics(o, f);
    EXPECT_FALSE(st.identifiable);
    EXPECT_EQ(st.dependent, c.dependent);
    EXPECT_TRUE(st.std_error.empty() && st.correlation.empty());
  }
}

}  // namespace

}  // namespace ade1d
