#include "fit/fit_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fit/fit_testing.h"

namespace ade1d {

namespace {

TEST(FitReport, NamesPositionsAndParametersInWords) {
  struct Case {
    std::vector<double> x;
    std::string words;
  };
  const std::vector<Case> cases = {
      {{30.0, 30.0}, "at x = 30"},
      {{0.6, 0.3}, "at x = 0.3 and 0.6"},
      {{1.0, 0.3, 0.6, 0.3}, "at x = 0.3, 0.6 and 1"},
      {{0.1, 0.2, 0.3, 0.4, 1.0}, "at 5 positions from x = 0.1 to 1"},
  };
  for (const Case& c : cases) {
    Observations o;
    o.x = c.x;
    EXPECT_EQ(positions_in_words(o), c.words);
  }
  EXPECT_EQ(names_in_words({Parameter::k}), "k");
  EXPECT_EQ(names_in_words({Parameter::v, Parameter::D, Parameter::pulse}), "v, D and pulse");
}

// A fitted outcome written by hand, so that the report's lines are known exactly.
struct HandFit {
  Observations o;
  FitSetup setup;
  FitOutcome outcome;
  FitStatistics statistics;
  std::string text() const { return fit_report_text({"obs.csv", &o, &setup, &outcome, &statistics, nullptr}, false); }
};

HandFit hand_fit(const ColumnModel& model, const ModelParameters& values, const std::vector<Parameter>& fitted,
                 const std::vector<double>& std_error) {
  HandFit h;
  h.o.t = {1.0, 2.0, 3.0, 4.0};
  h.o.x = {0.5, 0.5, 2.0, 2.0};
  h.o.c = {0.1, 0.4, 0.2, 0.5};
  h.setup = setup_fitting(model, values, fitted);
  h.outcome.model = model;
  h.outcome.values = values;
  h.outcome.fitted = fitted;
  h.outcome.at_bound.assign(fitted.size(), false);
  h.outcome.model_c = h.o.c;
  h.outcome.converged = true;
  h.statistics.n = 4;
  h.statistics.std_error = std_error;
  h.statistics.t_value = h.statistics.ci_low = h.statistics.ci_high = std::vector<double>(fitted.size(), 0.0);
  h.statistics.correlation.assign(fitted.size() * fitted.size(), 0.0);
  for (std::size_t i = 0; i < fitted.size(); ++i) h.statistics.correlation[i * fitted.size() + i] = 1.0;
  return h;
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The nonequilibrium model in the report: the model line names the kind, the inlet and
// what is observed; k2 tied to k is shown so, beta at its bound 1 is marked so; beta is
// explained; the dimensionless numbers have their errors, L the deepest observation's
// position on a semi-infinite column.
TEST(FitReport, ShowsTheModelItsParametersAndItsDimensionlessNumbers) {
  ColumnModel m;
  m.kind = TransportModel::nonequilibrium;
  m.inlet_type = InletType::flux;
  m.observed = ObservedConcentration::flux_averaged;
  m.semi_infinite = true;
  m.history = {{0.0, 1.0}, {2.0, 0.0}, {5.0, 1.0}, {7.0, 0.0}};
  ModelParameters values = model_values(2.0, 0.4, 0.1);
  values.R = 3.0;
  values.beta = 1.0;
  values.alpha = 0.5;
  HandFit h = hand_fit(m, values, {Parameter::D, Parameter::beta}, {0.02, 0.01});
  h.outcome.at_bound = {false, true};
  h.setup.given[static_cast<std::size_t>(Parameter::k)] = true;
  const std::string text = h.text();
  for (const std::string line :
       {"\nmodel: nonequilibrium (two regions, or two kinds of sites, exchanging at the rate alpha), a flux inlet (third "
        "type), flux-averaged concentrations observed; semi-infinite column (no outlet); inlet history: 1 from t = 0, 0 "
        "from t = 2, 1 from t = 5 and 0 from t = 7 (times the inlet value; 0 before the first)\n",
        "\nk2                  0.1          = k                                          1/T\n",
        "  at its bound 1 (one-sided interval)\n",
        "\nbeta: with two regions, the mobile water's part of the capacity",
        "\ndimensionless numbers, L = 2 (the deepest observation's position)\n",
        // P = 2 * 2 / 0.4 = 10, its error 10 * 0.02 / 0.4; omega and the mu fixed.
        "\nP = v L / D                    10          0.5\n", "\nR                               3        fixed\n",
        "\nbeta                            1         0.01\n", "\nomega = alpha L / v           0.5        fixed\n",
        "\nmu1 = k L / v                 0.1        fixed\n", "\nmu2 = k2 L / v                0.1        fixed\n",
        "\nnote: beta is at its bound 1: the data show no nonequilibrium"}) {
    EXPECT_TRUE(holds(text, line)) << line << "\n" << text;
  }
  // beta's Wald interval reaching above 1 is not to be believed.
  HandFit near_one = hand_fit(m, values, {Parameter::beta}, {0.05});
  near_one.outcome.values.beta = 0.95;
  near_one.statistics.t_quantile = 2.0;
  near_one.statistics.profile = {{0.86, 0.999}};
  EXPECT_TRUE(holds(near_one.text(), "\nnote: for beta believe the profile interval: the Wald interval reaches above the "
                                     "bound 1\n"))
      << near_one.text();
  // The equilibrium model of a step: no beta, no R, no mu1 without k; errors not known.
  HandFit e = hand_fit(ColumnModel{}, model_values(1.0, 0.1), {Parameter::v, Parameter::D}, {});
  e.statistics.correlation.clear();
  const std::string plain = e.text();
  EXPECT_TRUE(holds(plain, "\nmodel: equilibrium, a concentration inlet (first type), resident concentrations observed; "
                           "column of length 1 with a zero gradient at the outlet, inlet held from t = 0 on (a step)\n"))
      << plain;
  EXPECT_TRUE(holds(plain, "\ndimensionless numbers, L = 1 (the column's length)\n"
                           "number                   estimate   std. error\n"
                           "P = v L / D                    10            -\n\n"))
      << plain;
  EXPECT_FALSE(holds(plain, "beta")) << plain;
}

}  // namespace

}  // namespace ade1d
