#include "fit/fit_verdict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fit/fit_testing.h"
#include "fit/global_fit.h"
#include "fit/start_values.h"

namespace ade1d {

namespace {

using P = Parameter;

struct Fitted {
  FitOutcome fit;
  FitStatistics statistics;
};

// As the program fits: from the starting values read off the data.
Fitted fit_as_a_new_user(const Observations& o, const FitSetup& s) {
  Fitted f{fit_observations(o, s, starting_values(o, s)), {}};
  f.statistics = fit_statistics(o, f.fit);
  return f;
}

FitSetup fitting(const ColumnModel& model, const std::vector<Parameter>& fitted, const ModelParameters& values = {}) {
  FitSetup s = setup_fitting(model, values, fitted);
  s.given = {};
  return s;
}

// Data from the model at x = 1, every 0.05 to 2, then changed by `change`.
Observations curve(const ColumnModel& model, const ModelParameters& truth, double noise,
                   const std::function<double(double)>& change) {
  Observations o = model_observations(model, truth, even_times(40, 2.0), {1.0}, noise, 7);
  for (double& c : o.c) c = change(c);
  return o;
}

const auto same = [](double c) { return c; };

// Options the data contradict, and data no model of these options can fit, from hostile
// tries: each is refused with why, and where the data show it, what to give instead.
TEST(FitVerdict, RefusesWhatTheDataContradictAndSaysWhatToGive) {
  const ColumnModel column{.length = 1.0, .semi_infinite = false, .pulse = false};
  const ColumnModel pulse_column{.length = 1.0, .semi_infinite = false, .pulse = true};
  const ModelParameters truth = model_values(1.0, 0.01);
  struct Case {
    std::string what;
    Observations o;
    FitSetup s;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"a flushing curve under the default inlet and initial", curve(column, truth, 0.005, [](double c) { return 1 - c; }),
       fitting(column, {P::v, P::D}),
       "the fit failed: the data fall from 1 to 0, as in a flushing experiment: give --initial 1 --inlet 0, or fit them"},
      {"a pulse fitted as a step", curve(pulse_column, model_values(1.0, 0.01, 0, 1, 0, 0.3), 0.005, same),
       fitting(column, {P::v, P::D}),
       "the fit failed: the data at x = 1 rise and fall, as after a pulse: give --pulse T, or fit pulse"},
      {"mg/L with the inlet at 1", curve(column, truth, 0.0, [](double c) { return 250 * c; }),
       fitting(column, {P::v, P::D}),
       "the fit failed: the data reach 250, above the inlet value 1 by more than 10 %: give --inlet, or fit inlet"},
      {"1e-300 with the inlet at 1", curve(column, truth, 0.0, [](double c) { return 1e-300 * c; }),
       fitting(column, {P::v, P::D}),
       "the fit failed: the data stay below 1e-06 of the inlet value 1, as if in other units: give --inlet, or fit "
       "inlet"},
      {"a pulse fitted to zeros", curve(column, truth, 0.0, [](double) { return 0.0; }),
       fitting(pulse_column, {P::v, P::D, P::pulse}), "the fit failed: the data do not vary, so there is nothing to fit"},
      {"1e200 with its inlet: the sums overflow", curve(column, truth, 0.01, [](double c) { return 1e200 * c; }),
       fitting(column, {P::v, P::D, P::inlet}),
       "the fit failed: some figures of the fit are beyond the range of a double; rescale the data"},
      {"k before the front arrives: its column underflows", curve(column, truth, 0.01, same),
       fitting(column, {P::k}, model_values(0.01, 0.0001)), "the fit failed: the iteration did not converge"},
      {"v t beyond a double", curve(column, truth, 0.0, same), fitting(column, {P::D}, model_values(1e300, 1.0)),
       "the fit failed: the iteration did not converge"},
  };
  for (const Case& c : cases) {
    const Fitted f = fit_as_a_new_user(c.o, c.s);
    ASSERT_TRUE(f.fit.produced) << c.what;
    EXPECT_EQ(f.statistics.failure.substr(0, c.failure.size()), c.failure) << c.what;
  }
}

// Near 1e-160 the sums of squares underflow in the data's units, not in the residual
// scale's: the errors come out as those of the same data at 1, times 1e-160 for the inlet.
TEST(FitVerdict, DataNearTheEndsOfTheRangeKeepTheirErrors) {
  const ColumnModel column{.length = 1.0, .semi_infinite = false, .pulse = false};
  const Observations at_one = curve(column, model_values(1.0, 0.01), 0.01, same);
  const FitSetup s = fitting(column, {P::v, P::D, P::inlet});
  const Fitted one = fit_as_a_new_user(at_one, s);
  for (const double scale : {1e-160, 1e150}) {
    Observations o = at_one;
    for (double& c : o.c) c *= scale;
    const Fitted f = fit_as_a_new_user(o, s);
    ASSERT_EQ(f.statistics.failure, "") << scale;
    ASSERT_EQ(f.statistics.std_error.size(), 3u);
    EXPECT_NEAR(f.statistics.std_error[0] / one.statistics.std_error[0], 1.0, 1e-6) << scale;
    EXPECT_NEAR(f.statistics.std_error[1] / one.statistics.std_error[1], 1.0, 1e-6) << scale;
    EXPECT_NEAR(f.statistics.std_error[2] / (scale * one.statistics.std_error[2]), 1.0, 1e-6) << scale;
    EXPECT_NEAR(f.statistics.r2, one.statistics.r2, 1e-9) << scale;
  }
}

// A good fit whose Jacobian is singular is not identifiable, and says which parameters:
// a column that vanishes, and two parameters whose estimates correlate to 1.0000.
TEST(FitVerdict, NamesParametersTheDataCannotTellApart) {
  const ColumnModel column{.length = 1.0, .semi_infinite = false, .pulse = false};
  const ModelParameters truth = model_values(1.0, 0.05, 0.4);
  // Replicates at one late time: only k and the inlet together are determined.
  const Observations late = model_observations(column, truth, std::vector<double>(8, 5.0), {1.0}, 0.01, 3);
  const Fitted replicates = fit_as_a_new_user(late, fitting(column, {P::k, P::inlet}, truth));
  EXPECT_EQ(replicates.statistics.failure.rfind("not identifiable: k and inlet cannot be told apart by these data", 0),
            0u)
      << replicates.statistics.failure;
  // A pulse longer than the experiment: its length does not change the model.
  const ColumnModel pulse_column{.length = 1.0, .semi_infinite = false, .pulse = true};
  const Observations rising = curve(pulse_column, model_values(1.0, 0.01, 0, 1, 0, 10.0), 0.01, same);
  FitSetup s = fitting(pulse_column, {P::v, P::D, P::pulse}, model_values(1.0, 0.01, 0, 1, 0, 10.0));
  s.given[static_cast<std::size_t>(P::pulse)] = true;
  const Fitted f = fit_as_a_new_user(rising, s);
  EXPECT_EQ(f.statistics.failure, "not identifiable: pulse does not change the model at these observations (J^T J is "
                                  "singular); the values are the best found, without errors; give it a value instead of fitting it");
  EXPECT_TRUE(f.statistics.std_error.empty() && f.statistics.correlation.empty());
}

// A pulse with decay at Peclet 1000 (v 1, D 0.001, k 0.5, pulse 1, semi-infinite) seen at
// 0.3, 0.6 and 1 every 0.2, noise 0.02, fitted as the program fits: the fronts pass
// between the observations, and the best fit has D = 7.5e-12 with a Wald error of 2.8e-10,
// the truth 3.6 million such errors away. Its profile never closes below: D is not
// determined, which the verdict says, with the front to measure. Measured there every
// 0.01 as well, the same experiment gives a fit to trust whose intervals hold the truth.
TEST(FitVerdict, AParameterWhoseProfileDoesNotCloseIsNotDetermined) {
  const ColumnModel column{.length = 1.0, .semi_infinite = true, .pulse = true};
  const ModelParameters truth = model_values(1.0, 0.001, 0.5, 1.0, 0.0, 1.0);
  FitSetup s = fitting(column, {P::v, P::D, P::k}, truth);
  s.given[static_cast<std::size_t>(P::pulse)] = true;
  const auto fit = [&](const Observations& o) {
    Fitted f{global_fit(o, s, starting_values(o, s)), {}};
    f.statistics = fit_statistics(o, f.fit);
    return f;
  };
  const Fitted sparse = fit(model_observations(column, truth, even_times(20, 4.0), {0.3, 0.6, 1.0}, 0.02, 329));
  EXPECT_EQ(sparse.statistics.failure,
            "not determined: the data do not bound D on either side; at x = 0.3 the front holds no observation (it "
            "passes between t = 0.2 and 0.4): measure more often there, or give --D and leave D out of --fit");
  std::vector<double> times = even_times(20, 4.0);
  for (int i = 0; i <= 40; ++i) times.push_back(0.2 + 0.01 * i);
  const Fitted dense = fit(model_observations(column, truth, times, {0.3, 0.6, 1.0}, 0.02, 329));
  ASSERT_EQ(dense.statistics.failure, "");
  const std::size_t d = 1;
  EXPECT_LE(dense.statistics.ci_low[d], truth.D);
  EXPECT_GE(dense.statistics.ci_high[d], truth.D);
  EXPECT_LE(dense.statistics.profile[d].low, truth.D);
  EXPECT_GE(dense.statistics.profile[d].high, truth.D);
}

// An outcome at the given values, as the checks of the options see it.
FitOutcome outcome_at(const ColumnModel& model, const ModelParameters& values, const std::vector<Parameter>& fitted) {
  FitOutcome f;
  f.model = model;
  f.values = values;
  f.fitted = fitted;
  f.at_bound.assign(fitted.size(), false);
  return f;
}

ColumnModel with_history(std::vector<InletLevel> history) {
  ColumnModel m;
  m.history = std::move(history);
  return m;
}

// What the data contradict depends on the inlet: after a history's fall the data may rise
// and fall, or fall; a history's level above 1 raises the highest inlet value; the effluent
// of a flux inlet is no contradiction.
TEST(FitVerdict, TheInletsHistoryAndTypeDecideWhatTheDataContradict) {
  const ColumnModel step;
  const ColumnModel two_pulses = with_history({{0.0, 1.0}, {0.3, 0.0}, {1.0, 1.0}, {1.3, 0.0}});
  const ColumnModel rising = with_history({{0.0, 0.5}, {0.5, 1.0}});
  const ColumnModel doubled = with_history({{0.0, 2.0}});
  const ColumnModel injection_ends = with_history({{0.0, 1.0}, {3.0, 0.0}});
  ColumnModel effluent;
  effluent.inlet_type = InletType::flux;
  effluent.observed = ObservedConcentration::flux_averaged;
  const ModelParameters truth = model_values(1.0, 0.01);
  const auto data = [&](const ColumnModel& m, double from, double to, double times = 1.0) {
    std::vector<double> t;
    for (int i = 0; i <= 50; ++i) t.push_back(from + (to - from) * i / 50);
    Observations o = model_observations(m, truth, t, {1.0}, 0.002, 11);
    for (double& c : o.c) c *= times;
    return o;
  };
  struct Case {
    std::string what;
    Observations o;
    ColumnModel fitted_model;
    std::string contradiction;
  };
  const std::vector<Case> cases = {
      {"two pulses", data(two_pulses, 0.05, 3.0), two_pulses, ""},
      {"two pulses fitted as a step", data(two_pulses, 0.05, 3.0), step,
       "the data at x = 1 rise and fall, as after a pulse: give --pulse T, or fit pulse"},
      {"two pulses fitted with a history that never falls", data(two_pulses, 0.05, 3.0), rising,
       "the data at x = 1 rise and fall, as after a pulse, but the inlet history never falls: give one that ends the "
       "injection, as 0:1,T:0"},
      {"the inlet doubled", data(doubled, 0.05, 3.0), doubled, ""},
      {"the inlet doubled, fitted as a step", data(doubled, 0.05, 3.0), step,
       "the data reach 2, above the inlet value 1 by more than 10 %: give --inlet, or fit inlet"},
      {"data beyond the doubled inlet", data(doubled, 0.05, 3.0, 1.25), doubled,
       "the data reach 2.5, above the inlet's highest value 2 (the inlet value 1 times the level 2) by more than 10 %: "
       "give --inlet, or fit inlet"},
      {"the fall after the injection ends", data(injection_ends, 2.5, 5.0), injection_ends, ""},
      {"the same fall under a step", data(injection_ends, 2.5, 5.0), step,
       "the data fall from 1 to 0, as in a flushing experiment: give --initial 1 --inlet 0, or fit them"},
      {"the effluent of a flux inlet", data(effluent, 0.05, 3.0), effluent, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contradicted_options(c.o, outcome_at(c.fitted_model, truth, {P::v, P::D})), c.contradiction) << c.what;
  }
}

// A parameter held at its bound says something of the data, in plain words.
TEST(FitVerdict, SaysWhatAParameterAtItsBoundShows) {
  ColumnModel two_regions;
  two_regions.kind = TransportModel::nonequilibrium;
  FitOutcome f = outcome_at(two_regions, model_values(0.0, 0.01), {P::v, P::k, P::beta, P::D});
  f.at_bound = {true, true, true, false};
  FitStatistics identifiable;
  EXPECT_EQ(bound_notes(f, identifiable),
            "note: v is at its bound 0: the data show no flow, only dispersion\n"
            "note: k is at its bound 0: the data show no decay; leave k out of --fit\n"
            "note: beta is at its bound 1: the data show no nonequilibrium; fit the equilibrium model (leave out "
            "--model nonequilibrium)\n");
  f.at_bound = {false, false, false, false};
  EXPECT_EQ(bound_notes(f, identifiable), "");
  // A profile of beta open towards 1, or of alpha towards the fast exchange: the same.
  for (const Parameter p : {P::beta, P::alpha}) {
    FitOutcome one = outcome_at(two_regions, model_values(1.0, 0.01), {p});
    FitStatistics open;
    open.profile = {{0.5, NAN}};
    const std::string name(parameter_name(p));
    const std::string said = undetermined_parameter(Observations{}, one, open);
    EXPECT_EQ(said.rfind("not determined: " + name + " is not bounded from above, so ", 0), 0u) << said;
    EXPECT_NE(said.find(": the data show no nonequilibrium; fit the equilibrium model"), std::string::npos) << said;
  }

  // Equilibrium data fitted with the nonequilibrium model from beta = 1: beta stays on its
  // bound, where alpha has no effect, and the verdict says why in the terms of the data.
  ColumnModel effluent;
  effluent.inlet_type = InletType::flux;
  effluent.observed = ObservedConcentration::flux_averaged;
  ModelParameters truth = model_values(1.0, 0.05);
  truth.R = 2.0;
  const Observations o = model_observations(effluent, truth, even_times(40, 8.0), {1.0});
  effluent.kind = TransportModel::nonequilibrium;
  ModelParameters start = truth;
  start.D = 0.04;
  start.beta = 1.0;
  start.alpha = 1.0;
  const FitSetup s = setup_fitting(effluent, start, {P::D, P::beta, P::alpha});
  const FitOutcome fit = fit_observations(o, s, start);
  const FitStatistics st = fit_statistics(o, fit);
  EXPECT_EQ(st.failure, "not identifiable: beta is at its bound 1, the equilibrium model, which has no exchange to "
                        "fit: the data show no nonequilibrium; fit the equilibrium model (leave out --model "
                        "nonequilibrium)");
  EXPECT_EQ(bound_notes(fit, st), "");
}

// A lagged step through a finite column at Peclet 5 (v 1, R 2, beta 0.8, alpha 10, lag
// 0.3), without noise, fitted from a start in the valley of a slow exchange: the fit
// converges at D 0.155, beta 0.95, alpha 0.21, lag 0.21, with residuals of 1e-4 in long
// runs. Where no start but this one reached that minimum it may be a local one: the fit is
// doubtful, with what to try. Where several reached it, it is as unique as the minimum of a
// model that does not fit, and the report's warning of the misfit says enough.
TEST(FitVerdict, AMinimumThatMissesTheCurvesShapeAndFewStartsReachedIsDoubtful) {
  ColumnModel model{.length = 1.0, .semi_infinite = false, .pulse = false};
  model.kind = TransportModel::nonequilibrium;
  ModelParameters truth = model_values(1.0, 0.2);
  truth.R = 2.0;
  truth.beta = 0.8;
  truth.alpha = 10.0;
  truth.lag = 0.3;
  const Observations o = model_observations(model, truth, even_times(40, 6.3), {1.0});
  const FitSetup s = fitting(model, {P::D, P::beta, P::alpha, P::lag}, truth);
  ModelParameters from = truth;
  from.D = 0.05;
  from.beta = 0.7;
  from.alpha = 1.33;
  from.lag = 0.15;
  FitOutcome f = fit_observations(o, s, from);
  ASSERT_TRUE(f.converged);
  ASSERT_GT(std::fabs(f.values.D / truth.D - 1.0), 0.1);
  f.global.starts = 11;
  for (const std::size_t reached : {0, 1, 4}) {
    f.global.reached = reached;
    const std::string failure = fit_statistics(o, f).failure;
    if (reached > 1) {
      EXPECT_EQ(failure, "");
      continue;
    }
    EXPECT_EQ(failure.find("the fit is doubtful: the residuals at x = 1 follow the curve's shape (they change sign "), 0u)
        << failure;
    EXPECT_NE(failure.find(std::string(reached == 0 ? "none" : "only one") +
                           " of the 11 starts reached this minimum: it may be a local one; give starting values near "
                           "those you expect (--D, --lag, --beta, --alpha), or give some of them and leave them out of "
                           "--fit"),
              std::string::npos)
        << failure;
  }
}

}  // namespace

}  // namespace ade1d
