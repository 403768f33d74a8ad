#include "fit/global_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fit/fit_statistics.h"
#include "fit/fit_testing.h"
#include "fit/start_values.h"

namespace ade1d {

namespace {

using P = Parameter;

// The pulse with decay as a new user fits it (--fit v,D,k --pulse T, no starting values),
// over the family of column experiments: Peclet number 1 to 1000, k 0.1 to 2, pulse 0.2
// to 1, one or three positions, with an outlet or without, noise-free. Each fit either
// recovers the truth to 1e-4 or is refused; a wrong answer reported as a success fails.
TEST(GlobalFit, APulseWithDecayIsRecoveredOrRefusedNeverWrong) {
  int refused = 0, cases = 0;
  for (const bool semi_infinite : {false, true}) {
    for (const double peclet : {1.0, 10.0, 100.0, 1000.0}) {
      for (const double k : {0.1, 0.5, 2.0}) {
        for (const double pulse : {0.2, 0.5, 1.0}) {
          for (const std::vector<double>& positions : {std::vector<double>{1.0}, std::vector<double>{0.3, 0.6, 1.0}}) {
            const ColumnModel model{.length = 1.0, .semi_infinite = semi_infinite, .pulse = true};
            const ModelParameters truth = model_values(1.0, 1.0 / peclet, k, 1.0, 0.0, pulse);
            const Observations o = model_observations(model, truth, even_times(40, 3.0 + pulse), positions);
            FitSetup s = setup_fitting(model, truth, {P::v, P::D, P::k});
            s.given = {};
            s.given[static_cast<std::size_t>(P::pulse)] = true;
            const FitOutcome f = global_fit(o, s, starting_values(o, s));
            const FitStatistics st = fit_statistics(o, f);
            const std::string what = "Pe " + std::to_string(peclet) + ", k " + std::to_string(k) + ", pulse " +
                                     std::to_string(pulse) + ", " + std::to_string(positions.size()) + " positions" +
                                     (semi_infinite ? ", semi-infinite" : "");
            ++cases;
            if (!st.failure.empty()) {
              ++refused;
              continue;
            }
            for (const Parameter p : f.fitted) {
              EXPECT_NEAR(value_of(f.values, p) / value_of(truth, p), 1.0, 1e-4) << what << ": " << parameter_name(p);
            }
          }
        }
      }
    }
  }
  // Noise-free data of the model itself are seldom refused.
  EXPECT_LE(refused, cases / 20) << refused << " of " << cases << " refused";
}

// The sum of squares of a noisy pulse at 0.5 and 1 (v, D and pulse fitted), brute force:
// on a wide logarithmic grid (v and pulse over a factor 10 each way, D over 100) no node
// lies below the fit's minimum, and on a fine grid of 4 standard errors either side the
// lowest node is the one next to the fitted values.
TEST(GlobalFit, FindsTheMinimumThatABruteForceGridFinds) {
  const ColumnModel model{.length = 1.0, .semi_infinite = true, .pulse = true};
  const ModelParameters truth = model_values(1.0, 0.01, 0.0, 1.0, 0.0, 0.3);
  const Observations o = model_observations(model, truth, even_times(30, 2.0), {0.5, 1.0}, 0.01, 4);
  FitSetup s = setup_fitting(model, truth, {P::v, P::D, P::pulse});
  s.given = {};
  const FitOutcome f = global_fit(o, s, starting_values(o, s));
  const FitStatistics st = fit_statistics(o, f);
  ASSERT_EQ(st.failure, "");
  const auto ssq_at = [&](double v, double D, double pulse) {
    const ModelParameters m = model_values(v, D, 0.0, 1.0, 0.0, pulse);
    double sum = 0.0;
    for (std::size_t i = 0; i < o.t.size(); ++i) {
      const double r = model_concentration(model, m, o.x[i], o.t[i]) - o.c[i];
      sum += r * r;
    }
    return sum;
  };
  for (int a = 0; a <= 10; ++a) {
    for (int b = 0; b <= 10; ++b) {
      for (int c = 0; c <= 10; ++c) {
        const double v = 0.1 * std::pow(100.0, a / 10.0), D = 1e-4 * std::pow(1e4, b / 10.0);
        const double pulse = 0.03 * std::pow(100.0, c / 10.0);
        EXPECT_GE(ssq_at(v, D, pulse), st.ssq) << v << " " << D << " " << pulse;
      }
    }
  }
  const int half = 8;
  double lowest = INFINITY;
  int at[3] = {0, 0, 0};
  for (int a = -half; a <= half; ++a) {
    for (int b = -half; b <= half; ++b) {
      for (int c = -half; c <= half; ++c) {
        const double sum = ssq_at(f.values.v + a * 0.5 * st.std_error[0], f.values.D + b * 0.5 * st.std_error[1],
                                  f.values.pulse + c * 0.5 * st.std_error[2]);
        if (sum < lowest) {
          lowest = sum;
          at[0] = a;
          at[1] = b;
          at[2] = c;
        }
      }
    }
  }
  EXPECT_EQ(at[0], 0);
  EXPECT_EQ(at[1], 0);
  EXPECT_EQ(at[2], 0);
  EXPECT_GE(lowest, st.ssq * (1.0 - 1e-12));
  EXPECT_GE(f.global.reached, 2u);
}

// A clock started 0.25 before the injection: the breakthrough curves at 15 and at the
// outlet of a column 30 long (v 12, D 3.6), every 0.1 to 6, noise 0.01 (two depths: at
// one alone a later start and a faster, more dispersive flow are hard to tell apart). Fitted
// without the lag, v and D come out low with the truth outside their intervals (the
// fault the lag mends); with --fit v,D,lag from the automatic start each of the three is
// inside its Wald and its profile interval, the fit a success.
TEST(GlobalFit, ALaggedClockIsFittedByTheLag) {
  const ColumnModel model{.length = 30.0, .semi_infinite = false, .pulse = false};
  ModelParameters truth = model_values(12.0, 3.6);
  truth.lag = 0.25;
  const Observations o = model_observations(model, truth, even_times(60, 6.0), {15.0, 30.0}, 0.01, 7);
  const auto fit = [&](const std::vector<Parameter>& fitted) {
    FitSetup s = setup_fitting(model, model_values(1.0, 1.0), fitted);
    s.given = {};
    const FitOutcome f = global_fit(o, s, starting_values(o, s));
    return std::pair{f, fit_statistics(o, f)};
  };
  const auto inside = [&](const FitOutcome& f, const FitStatistics& st, std::size_t j) {
    const double t = value_of(truth, f.fitted[j]);
    return st.ci_low[j] <= t && t <= st.ci_high[j] && st.profile[j].low <= t && t <= st.profile[j].high;
  };
  const auto [without, without_st] = fit({P::v, P::D});
  ASSERT_EQ(without_st.std_error.size(), 2u);
  EXPECT_FALSE(inside(without, without_st, 0) || inside(without, without_st, 1));
  const auto [with, st] = fit({P::v, P::D, P::lag});
  ASSERT_TRUE(st.failure.empty()) << st.failure;
  ASSERT_EQ(st.profile.size(), 3u);
  for (std::size_t j = 0; j < 3; ++j) {
    EXPECT_TRUE(inside(with, st, j)) << parameter_name(with.fitted[j]) << " " << value_of(with.values, with.fitted[j])
                                     << " [" << st.ci_low[j] << ", " << st.ci_high[j] << "]";
  }
}

// The nonequilibrium effluent pulse (fit_testing.h) fitted for D, beta and alpha from
// starts in the wrong valleys: beta near its bound 1 with a slow or a fast exchange, a low
// beta with alpha decades off. From there a local fit alone runs beta to 1 or stalls; the
// global stage reaches the truth from each.
TEST(GlobalFit, SpreadsBetaAndAlphaOutOfTheWrongValley) {
  const ModelCase c = nonequilibrium_effluent_pulse();
  const ModelParameters& truth = c.truth;
  const Observations o = model_observations(c.model, truth, c.times, c.positions);
  FitSetup s = setup_fitting(c.model, truth, c.fitted);
  s.given = {};
  struct Start {
    double D, beta, alpha;
  };
  int local_failures = 0;
  for (const Start& from : {Start{0.1, 0.95, 0.01}, Start{0.1, 0.95, 20.0}, Start{0.005, 0.1, 50.0}}) {
    ModelParameters start = truth;
    start.D = from.D;
    start.beta = from.beta;
    start.alpha = from.alpha;
    const FitOutcome local = fit_observations(o, s, start);
    if (!(std::fabs(local.values.beta / truth.beta - 1.0) <= 1e-6)) ++local_failures;
    const FitOutcome f = global_fit(o, s, start);
    for (const Parameter p : f.fitted) {
      EXPECT_NEAR(value_of(f.values, p) / value_of(truth, p), 1.0, 1e-6)
          << "from " << from.D << ", " << from.beta << ", " << from.alpha << ": " << parameter_name(p);
    }
  }
  EXPECT_GE(local_failures, 2);
}

// A pulse into a column without an outlet (Peclet 300 at 1, seen at 0.5 and 1) whose
// second region holds 80 % of the capacity and exchanges slowly (omega 0.1): one short fit
// of the global stage ends with alpha run to 0, from where the final fit cannot start. The
// stage goes on from the next best instead of reading the values of a fit that was not
// made, and the outcome is a fit.
TEST(GlobalFit, GoesOnFromTheNextStartWhereTheBestCannotBeFitted) {
  ColumnModel model{.length = 1.0, .semi_infinite = true, .pulse = true};
  model.kind = TransportModel::nonequilibrium;
  ModelParameters truth = model_values(1.0, 1.0 / 300.0, 0.0, 1.0, 0.0, 0.5);
  truth.R = 2.0;
  truth.beta = 0.2;
  truth.alpha = 0.1;
  std::vector<double> times = even_times(30, 2.2);
  for (const double t : even_times(40, 40.0)) {
    if (t > times.back()) times.push_back(t);
  }
  const Observations o = model_observations(model, truth, times, {0.5, 1.0});
  ModelParameters given = truth;
  for (const Parameter p : {P::D, P::beta, P::alpha}) value_of(given, p) = value_of(ModelParameters{}, p);
  FitSetup s = setup_fitting(model, given, {P::D, P::beta, P::alpha});
  s.given = {};
  const FitOutcome f = global_fit(o, s, starting_values(o, s));
  ASSERT_TRUE(f.produced) << f.error;
  EXPECT_EQ(f.model_c.size(), o.c.size());
}

}  // namespace

}  // namespace ade1d
