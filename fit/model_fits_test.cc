// Every column model fitted as the program fits it, from no guesses: starting_values, then
// the global stage, then the verdict of fit_statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fit/fit_statistics.h"
#include "fit/fit_testing.h"
#include "fit/global_fit.h"
#include "fit/start_values.h"

namespace ade1d {

namespace {

using P = Parameter;

enum class History { step, pulse, two_pulses };

// A lab's column of length 1 (or without an outlet, observed at 0.5 and 1), v = 1 given:
//   equilibrium      D = 0.05 (Peclet 20) and R = 2.5 fitted;
//   nonequilibrium   R = 2 given, D = 0.02 (Peclet 50), beta = 0.4, alpha = 0.5 (omega
//                    0.5: a front at 0.8 pore volumes and a tail (1 - beta) R / alpha = 2.4
//                    long) fitted;
// the inlet held from 0, a pulse of 0.5, or pulses over [0, 0.5] and [1.5, 2]; with a lag
// of 0.3 fitted too, or none. 60 times evenly to 8 (equilibrium) or 12, from before the
// arrival to the tail. Data without noise are recovered to 1e-6 of each value, the fit a
// success.
TEST(ModelFits, EveryCombinationIsRecoveredFromNoGuesses) {
  double worst = 0.0, slowest = 0.0;
  std::string worst_case, slowest_case;
  for (const TransportModel kind : {TransportModel::equilibrium, TransportModel::nonequilibrium}) {
    for (const InletType inlet : {InletType::concentration, InletType::flux}) {
      for (const ObservedConcentration observed :
           {ObservedConcentration::resident, ObservedConcentration::flux_averaged}) {
        for (const bool semi_infinite : {false, true}) {
          for (const History history : {History::step, History::pulse, History::two_pulses}) {
            for (const bool lagged : {false, true}) {
              const bool two = kind == TransportModel::nonequilibrium;
              ColumnModel model{.length = 1.0, .semi_infinite = semi_infinite, .pulse = history == History::pulse};
              model.kind = kind;
              model.inlet_type = inlet;
              model.observed = observed;
              if (history == History::two_pulses) model.history = {{0.0, 1.0}, {0.5, 0.0}, {1.5, 1.0}, {2.0, 0.0}};
              ModelParameters truth = model_values(1.0, two ? 0.02 : 0.05, 0.0, 1.0, 0.0, 0.5);
              truth.R = two ? 2.0 : 2.5;
              if (two) {
                truth.beta = 0.4;
                truth.alpha = 0.5;
              }
              if (lagged) truth.lag = 0.3;
              std::vector<Parameter> fitted = two ? std::vector<Parameter>{P::D, P::beta, P::alpha}
                                                  : std::vector<Parameter>{P::D, P::R};
              if (lagged) fitted.push_back(P::lag);
              const std::vector<double> positions = semi_infinite ? std::vector<double>{0.5, 1.0} : std::vector<double>{1.0};
              const Observations o = model_observations(model, truth, even_times(60, two ? 12.0 : 8.0), positions);
              // What the command line gives: v, R where not fitted, and the pulse; the
              // fitted ones at their defaults.
              ModelParameters given = truth;
              for (const Parameter p : fitted) value_of(given, p) = value_of(ModelParameters{}, p);
              FitSetup s = setup_fitting(model, given, fitted);
              s.given = {};
              const std::string what = std::string(two ? "nonequilibrium" : "equilibrium") +
                                       (inlet == InletType::flux ? ", flux inlet" : ", concentration inlet") +
                                       (observed == ObservedConcentration::flux_averaged ? ", flux" : ", resident") +
                                       (semi_infinite ? ", semi-infinite" : ", finite") +
                                       (history == History::step    ? ", step"
                                        : history == History::pulse ? ", pulse"
                                                                    : ", two pulses") +
                                       (lagged ? ", lag" : "");
              const auto begin = std::chrono::steady_clock::now();
              const FitOutcome f = global_fit(o, s, starting_values(o, s));
              const FitStatistics st = fit_statistics(o, f);
              const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
              if (seconds > slowest) {
                slowest = seconds;
                slowest_case = what;
              }
              EXPECT_EQ(st.failure, "") << what;
              for (const Parameter p : fitted) {
                const double error = std::fabs(value_of(f.values, p) / value_of(truth, p) - 1.0);
                EXPECT_LE(error, 1e-6) << what << ": " << parameter_name(p) << " " << value_of(f.values, p);
                if (!(error <= worst)) {
                  worst = error;
                  worst_case = what;
                }
              }
            }
          }
        }
      }
    }
  }
  std::printf("worst relative error %.3g (%s); slowest fit %.3g s (%s)\n", worst, worst_case.c_str(), slowest,
              slowest_case.c_str());
}

// A lab's nonequilibrium effluent pulse (fit_testing.h) with noise 0.005 (three seeds), D,
// beta and alpha fitted from no guesses. The fit
// is a success with the truth within four standard errors of each value: at its minimum
// the forward differences of the Laplace-domain model (smooth to about 1e-10) cannot place
// the least-squares values closer than a few 1e-6 standard errors, where no step lowers
// the residuals any more (least_squares.h STALLED_OFFSET_TOLERANCE); before, such fits
// were reported as not converged.
TEST(ModelFits, ANoisyNonequilibriumEffluentPulseConverges) {
  const ModelCase c = nonequilibrium_effluent_pulse();
  ModelParameters given = c.truth;
  for (const Parameter p : c.fitted) value_of(given, p) = value_of(ModelParameters{}, p);
  FitSetup s = setup_fitting(c.model, given, c.fitted);
  s.given = {};
  for (const unsigned long seed : {1ul, 2ul, 3ul}) {
    const Observations o = model_observations(c.model, c.truth, c.times, c.positions, 0.005, seed);
    const FitOutcome f = global_fit(o, s, starting_values(o, s));
    const FitStatistics st = fit_statistics(o, f);
    ASSERT_EQ(st.failure, "") << seed;
    ASSERT_EQ(st.std_error.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) {
      const Parameter p = f.fitted[j];
      EXPECT_LE(std::fabs(value_of(f.values, p) - value_of(c.truth, p)), 4.0 * st.std_error[j])
          << seed << ": " << parameter_name(p) << " " << value_of(f.values, p) << " +- " << st.std_error[j];
    }
  }
}

// A step through a lab's finite column with a concentration inlet, observed resident at its
// outlet at 40 times, v and R given, a lag and D, beta, alpha fitted from no guesses. Below
// a column Peclet number of about 4 the variance of such a curve falls again as D grows, so
// that two D give it (or, with the second region's share, none does); a slower front with
// a shorter or negative lag, or an exchange too slow to show, fits all but a thousandth of
// the curve: local minima, once reported as successes. Without noise each fit is now
// recovered to 1e-6 (the fifth row, where six iterations reach the slow exchange's narrow
// valley first, and a start still descending into the truth's is carried on); with noise
// of 0.005 (seed 2) at Peclet 10 the least-squares values lie 10 standard errors from the
// truth, while a start ended nearer it below the intervals' level: not determined. Where
// the slow exchange's valley is all the starts reach (the last two rows), its residuals,
// a thousandth of the curve or less, lie nearly all below it: doubtful.
// Never wrong with status 0.
TEST(ModelFits, ALaggedStepNearEquilibriumIsRecoveredOrRefused) {
  const std::string ONE_SIDED = "the fit is doubtful: the residuals at x = 1 lie nearly all on one side of the curve";
  struct Row {
    double peclet, beta, omega, R, lag, last, noise;
    std::string failure;  // how the verdict begins; "" for a recovered fit
  };
  for (const Row& r : {Row{5, 0.8, 30, 2, 0.3, 6.3, 0.0, ""}, Row{2, 0.7, 10, 2, 0.3, 6.3, 0.0, ""},
                       Row{2, 0.7, 1, 2, 0.3, 6.3, 0.0, ""},
                       Row{10, 0.5, 10, 2, 0.3, 6.3, 0.005, "not determined: a start ended at D = "},
                       Row{5, 0.8, 10, 1, 0.1, 12, 0.0, ""},
                       Row{2, 0.7, 3, 1, 0.1, 12, 0.0, ONE_SIDED}, Row{5, 0.8, 30, 1, 0.1, 12, 0.0, ONE_SIDED}}) {
    ColumnModel model{.length = 1.0, .semi_infinite = false, .pulse = false};
    model.kind = TransportModel::nonequilibrium;
    ModelParameters truth = model_values(1.0, 1.0 / r.peclet);
    truth.R = r.R;
    truth.beta = r.beta;
    truth.alpha = r.omega;
    truth.lag = r.lag;
    const std::vector<Parameter> fitted = {P::D, P::beta, P::alpha, P::lag};
    const Observations o = model_observations(model, truth, even_times(40, r.last), {1.0}, r.noise, 2);
    ModelParameters given = truth;
    for (const Parameter p : fitted) value_of(given, p) = value_of(ModelParameters{}, p);
    // As the command line has them: --v and --R given, the fitted ones at their defaults.
    FitSetup s = setup_fitting(model, given, fitted);
    s.given = {};
    s.given[static_cast<std::size_t>(P::v)] = s.given[static_cast<std::size_t>(P::R)] = true;
    const FitOutcome f = global_fit(o, s, starting_values(o, s));
    const FitStatistics st = fit_statistics(o, f);
    char what[128];
    std::snprintf(what, sizeof what, "Pe %g, beta %g, omega %g, R %g, noise %g", r.peclet, r.beta, r.omega, r.R, r.noise);
    if (!r.failure.empty()) {
      EXPECT_EQ(st.failure.find(r.failure), 0u) << what << ": " << st.failure;
      continue;
    }
    EXPECT_EQ(st.failure, "") << what;
    for (const Parameter p : fitted) {
      EXPECT_NEAR(value_of(f.values, p) / value_of(truth, p), 1.0, 1e-6) << what << ": " << parameter_name(p);
    }
  }
}

}  // namespace

}  // namespace ade1d
