/*
 * Generates observations from a model with known parameters, has starting_values estimate them
 * afresh, and compares the two as ratios, so one tolerance serves every scale. A second test feeds
 * a curve of constant zeros, which has no rise to measure, and asks only that given values survive
 * and that the estimates stay usable, with flow and without.
 */
#include "fit/start_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/fit_testing.h"

namespace ade1d {

namespace {

// Starting values need not be right, only near enough for the fit: within a quarter of v,
// a factor 2 of D, a third of k and of the pulse, from data of a plain experiment.
TEST(StartValues, AreReadOffBreakthroughCurvesAndProfiles) {
  using P = Parameter;
  // Model braces hold length, semi-infinite and pulse; the last two lists are times and positions.
  // The Peclet number is v length / D: 12 * 30 / 3.6 = 100 for the long column. The profile swaps
  // the usual roles, one time with 40 positions.
  const std::vector<ModelCase> cases = {
      {"Peclet 10", {1.0, false, false}, model_values(1.0, 0.1), {P::v, P::D}, even_times(50, 3.0), {1.0}},
      {"Peclet 1000", {1.0, false, false}, model_values(1.0, 0.001), {P::v, P::D}, even_times(100, 2.0), {1.0}},
      {"a column 30 long", {30.0, false, false}, model_values(12.0, 3.6), {P::v, P::D}, even_times(60, 6.0), {30.0}},
      {"decay at three depths", {1.0, false, false}, model_values(1.0, 0.01, 0.5), {P::v, P::D, P::k},
       even_times(40, 2.0), {0.3, 0.6, 1.0}},
      {"a pulse", {1.0, true, true}, model_values(1.0, 0.005, 0, 1, 0, 0.5), {P::v, P::D, P::pulse},
       even_times(60, 3.0), {1.0}},
      {"a pulse with decay", {1.0, true, true}, model_values(1.0, 0.01, 1.0, 1, 0, 0.4), {P::v, P::D, P::k},
       even_times(60, 3.0), {1.0}},
      {"a finite-column pulse with decay at three depths", {1.0, false, true}, model_values(1.0, 0.002, 2.0, 1, 0, 0.2),
       {P::v, P::D, P::k}, even_times(60, 2.0), {0.3, 0.6, 1.0}},
      {"a long pulse, diffuse", {1.0, true, true}, model_values(1.0, 0.5, 0.0, 1, 0, 1.0), {P::v, P::D, P::pulse},
       even_times(80, 8.0), {1.0}},
      {"a profile", {1.0, false, false}, model_values(0.5, 0.002), {P::v, P::D}, {1.0}, even_times(40, 1.0)},
  };
  for (const ModelCase& c : cases) {
    const Observations o = model_observations(c.model, c.truth, c.times, c.positions);
    FitSetup s = setup_fitting(c.model, c.truth, c.fitted);
    // The setup was built from the truth; with no value marked as given, the fitted ones must be
    // estimated from the data.
    s.given = {};
    // A pulse length that is not fitted counts as known, so the curve's mass can give k instead.
    if (c.model.pulse && !is_fitted(s, P::pulse)) s.given[static_cast<std::size_t>(P::pulse)] = true;
    const ModelParameters start = starting_values(o, s);
    EXPECT_NEAR(start.v / c.truth.v, 1.0, 0.25) << c.what;
    // For a true D of 3.6 this accepts 1.8 to 7.2.
    EXPECT_GT(start.D / c.truth.D, 0.5) << c.what;
    EXPECT_LT(start.D / c.truth.D, 2.0) << c.what;
    if (is_fitted(s, P::k)) {
      EXPECT_NEAR(start.k / c.truth.k, 1.0, 1.0 / 3.0) << c.what;
    }
    if (is_fitted(s, P::pulse)) {
      EXPECT_NEAR(start.pulse / c.truth.pulse, 1.0, 1.0 / 3.0) << c.what;
    }
  }
}

TEST(StartValues, KeepGivenValuesAndStayPhysicalOnFlatData) {
  Observations flat;
  for (int i = 0; i < 5; ++i) {
    flat.t.push_back(i);
    flat.x.push_back(0.5);
    flat.c.push_back(0.0);
  }
  FitSetup s;
  s.fitted = {true, true, true, true, true, true};
  s.model.pulse = true;
  // D is both fitted and given, so it must come back exactly, not re-estimated.
  s.values.D = 0.25;
  s.given[static_cast<std::size_t>(Parameter::D)] = true;
  const ModelParameters start = starting_values(flat, s);
  EXPECT_EQ(start.D, 0.25);
  // The inlet and initial value are left out: read off all-zero data, they may rightly be 0.
  for (const Parameter p : {Parameter::v, Parameter::k, Parameter::pulse}) {
    EXPECT_TRUE(std::isfinite(value_of(start, p)) && value_of(start, p) > 0.0) << parameter_name(p);
  }
  EXPECT_TRUE(model_defined(s.model, start));
  // Without flow the spread of a diffusing front gives D.
  s.given = {true, false};
  // v is now held at 0 and D released, so D cannot rest on a travel time x / v.
  s.values.v = 0.0;
  const ModelParameters diffusing = starting_values(flat, s);
  EXPECT_GT(diffusing.D, 0.0);
  EXPECT_TRUE(model_defined(s.model, diffusing));
}

}  // namespace

}  // namespace ade1d
