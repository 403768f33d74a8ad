#include "fit/profile_intervals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "fit/fit_statistics.h"
#include "fit/fit_testing.h"
#include "fit/global_fit.h"
#include "fit/start_values.h"

namespace ade1d {

namespace {

// The minimum of f over [a, b] by golden section, to 1e-10 of the bracket.
double golden_minimum(const std::function<double(double)>& f, double a, double b) {
  const double r = (std::sqrt(5.0) - 1.0) / 2.0;
  double c = b - r * (b - a), d = a + r * (b - a);
  double fc = f(c), fd = f(d);
  while (b - a > 1e-10 * std::fabs(b)) {
    if (fc < fd) {
      b = d, d = c, fd = fc, c = b - r * (b - a), fc = f(c);
    } else {
      a = c, c = d, fc = fd, d = a + r * (b - a), fd = f(d);
    }
  }
  return std::fmin(fc, fd);
}

// The bundled breakthrough curve: each end of each profile interval against a brute-force
// one, bisection on the held parameter with the other minimised by golden section, every
// sum formed here from the model. They agree to the profile's tolerance of the width.
TEST(ProfileIntervals, AreWhereABruteForceProfileReachesTheLevel) {
  const ColumnModel column{.length = 30.0, .semi_infinite = false, .pulse = false};
  const Observations o = model_observations(column, model_values(12.0, 3.6), even_times(60, 6.0), {30.0}, 0.01, 2024);
  FitSetup s = setup_fitting(column, model_values(12.0, 3.6), {Parameter::v, Parameter::D});
  s.given = {};
  const FitOutcome f = global_fit(o, s, starting_values(o, s));
  const FitStatistics st = fit_statistics(o, f);
  ASSERT_EQ(st.failure, "");
  ASSERT_EQ(st.profile.size(), 2u);
  const auto ssq = [&](double v, double D) {
    double sum = 0.0;
    for (std::size_t i = 0; i < o.t.size(); ++i) {
      const double r = model_concentration(column, model_values(v, D), o.x[i], o.t[i]) - o.c[i];
      sum += r * r;
    }
    return sum;
  };
  const double level = st.ssq * (1.0 + st.t_quantile * st.t_quantile / 58.0);
  for (std::size_t j = 0; j < 2; ++j) {
    const double estimate = j == 0 ? f.values.v : f.values.D;
    const double other = j == 0 ? f.values.D : f.values.v, other_se = st.std_error[1 - j];
    const auto profile = [&](double held) {
      return golden_minimum([&](double q) { return j == 0 ? ssq(held, q) : ssq(q, held); }, other - 10 * other_se,
                            other + 10 * other_se);
    };
    const double width = st.profile[j].high - st.profile[j].low;
    for (const int direction : {-1, 1}) {
      double inside = estimate, outside = estimate + direction * 4.0 * st.std_error[j];
      ASSERT_GT(profile(outside), level);
      while (std::fabs(outside - inside) > 1e-5 * width) {
        const double middle = 0.5 * (inside + outside);
        (profile(middle) < level ? inside : outside) = middle;
      }
      const double found = direction < 0 ? st.profile[j].low : st.profile[j].high;
      EXPECT_NEAR(found, inside, 2.0 * PROFILE_TOLERANCE * width) << j << " " << direction;
    }
  }
}

// Near the bound: a true k of 0.004, about one and a half standard errors above 0, where
// the Wald interval is cut at 0 and the estimate is often held there. 400 fits: if the
// profile intervals hold the truth 95 % of the time, the count of hits is binomial with
// a standard deviation of 4.4, so 364..396 (3.5 of them either side of 380, missed by chance
// once in 2000 runs); intervals that missed the truth twice as often (90 %) would land
// near 360.
TEST(ProfileIntervals, HoldTheTrueValueNineteenTimesInTwentyNearTheBound) {
  const ColumnModel column{.length = 1.0, .semi_infinite = true, .pulse = false};
  const ModelParameters truth = model_values(1.0, 0.02, 0.004);
  int hits = 0, fits = 0;
  for (unsigned long seed = 1; seed <= 400; ++seed) {
    const Observations o = model_observations(column, truth, even_times(20, 2.0), {0.5, 1.0}, 0.01, seed);
    FitSetup s = setup_fitting(column, truth, {Parameter::v, Parameter::D, Parameter::k});
    s.given = {};
    const FitOutcome f = fit_observations(o, s, starting_values(o, s));
    const FitStatistics st = fit_statistics(o, f);
    ASSERT_EQ(st.failure, "") << seed;
    ++fits;
    hits += st.profile[2].low <= truth.k && truth.k <= st.profile[2].high;
  }
  EXPECT_GE(hits, 364) << hits << " of " << fits;
  EXPECT_LE(hits, 396) << hits << " of " << fits;
}

// Data without noise, fitted to the model's rounding: the sum's rise to the level is rounding
// too, and the intervals are the Wald ends, closed on both sides.
TEST(ProfileIntervals, OfDataWithoutNoiseAreTheWaldEnds) {
  const ColumnModel column{.length = 30.0, .semi_infinite = false, .pulse = false};
  const Observations o = model_observations(column, model_values(12.0, 3.6), even_times(40, 6.0), {30.0});
  const FitOutcome f = fit_observations(o, setup_fitting(column, model_values(11.0, 4.0), {Parameter::v, Parameter::D}),
                                        model_values(11.0, 4.0));
  ASSERT_TRUE(f.converged) << f.stop_reason;
  const FitStatistics st = fit_statistics(o, f);
  ASSERT_EQ(st.profile.size(), 2u);
  for (std::size_t j = 0; j < 2; ++j) {
    const double estimate = value_of(f.values, f.fitted[j]), half = st.t_quantile * st.std_error[j];
    EXPECT_EQ(st.profile[j].low, estimate - half) << j;
    EXPECT_EQ(st.profile[j].high, estimate + half) << j;
  }
}

// A model linear in its one fitted parameter, the inlet value, whose sum of squares is a
// parabola: the profile interval is the Wald interval, with the weights of a column sd
// spanning a factor 50 as without them.
TEST(ProfileIntervals, OfAModelLinearInItsParameterAreTheWaldInterval) {
  const ColumnModel model{.length = 1.0, .semi_infinite = false, .pulse = false};
  const ModelParameters truth = model_values(1.0, 0.1, 0.0, 2.0);
  for (const bool weighted : {false, true}) {
    Observations o = model_observations(model, truth, even_times(20, 2.0), {0.5, 1.0}, 0.02, 7);
    if (weighted)
      for (std::size_t i = 0; i < o.t.size(); ++i) o.sd.push_back(0.01 * (1.0 + static_cast<double>(i % 5) * 12.0));
    const FitSetup s = setup_fitting(model, model_values(1.0, 0.1, 0.0, 0.5), {Parameter::inlet});
    const FitOutcome f = fit_observations(o, s, s.values);
    ASSERT_TRUE(f.converged) << f.stop_reason;
    const FitStatistics st = fit_statistics(o, f);
    ASSERT_EQ(st.profile.size(), 1u);
    const double half = st.t_quantile * st.std_error[0];
    EXPECT_NEAR(st.profile[0].low, f.values.inlet - half, PROFILE_TOLERANCE * half) << weighted;
    EXPECT_NEAR(st.profile[0].high, f.values.inlet + half, PROFILE_TOLERANCE * half) << weighted;
  }
}

}  // namespace

}  // namespace ade1d
