#include "fit/residual_runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fit/fit_report.h"
#include "fit/fit_statistics.h"
#include "fit/fit_testing.h"
#include "fit/global_fit.h"
#include "fit/start_values.h"

namespace ade1d {

namespace {

// The exact distribution against every order of 6 signs + and 7 signs -, counted.
TEST(ResidualRuns, TheProbabilityOfFewRunsIsThatOfEveryOrderCounted) {
  const int a = 6, b = 7, n = a + b;
  std::vector<double> at_most(n + 2, 0.0);
  double orders = 0.0;
  for (unsigned mask = 0; mask < (1u << n); ++mask) {
    if (__builtin_popcount(mask) != a) continue;
    int runs = 1;
    for (int i = 1; i < n; ++i) runs += ((mask >> i) & 1u) != ((mask >> (i - 1)) & 1u);
    for (int r = runs; r <= n + 1; ++r) at_most[static_cast<std::size_t>(r)] += 1.0;
    orders += 1.0;
  }
  for (std::size_t r = 2; r <= static_cast<std::size_t>(n); ++r) {
    EXPECT_NEAR(fewest_runs_probability(a, b, r), at_most[r] / orders, 1e-12) << r;
  }
  EXPECT_EQ(fewest_runs_probability(5, 0, 1), 1.0);
}

// Curves at 11 and 17 fitted with one v and D while they spread differently: the model is
// too wide at one depth and too narrow at the other, above the data on one side of each
// front and below on the other, in long runs of one sign. Data from one v and D leave
// random signs.
TEST(ResidualRuns, FlagTheCurvesAFitMissesAndNotThoseItFollows) {
  const ColumnModel column{.length = 30.0, .semi_infinite = false, .pulse = false};
  Observations o = model_observations(column, model_values(1.0, 0.2), even_times(35, 30.0), {11.0}, 0.005, 5);
  const Observations deeper = model_observations(column, model_values(1.0, 4.0), even_times(35, 30.0), {17.0}, 0.005, 6);
  o.t.insert(o.t.end(), deeper.t.begin(), deeper.t.end());
  o.x.insert(o.x.end(), deeper.x.begin(), deeper.x.end());
  o.c.insert(o.c.end(), deeper.c.begin(), deeper.c.end());
  const Observations fair = model_observations(column, model_values(1.0, 3.0), even_times(35, 30.0), {11.0, 17.0}, 0.005, 5);
  for (const bool missed : {true, false}) {
    const Observations& data = missed ? o : fair;
    FitSetup s = setup_fitting(column, model_values(1.0, 0.2), {Parameter::v, Parameter::D});
    s.given = {};
    const FitOutcome f = global_fit(data, s, starting_values(data, s));
    const FitStatistics st = fit_statistics(data, f);
    ASSERT_EQ(st.runs.size(), 2u);
    const std::string report = fit_report_text({"two.csv", &data, &s, &f, &st, nullptr}, false);
    EXPECT_EQ(report.find("\nwarning: the residuals at x = 11 change sign ") != std::string::npos, missed) << report;
    for (const ResidualRuns& r : st.runs) {
      EXPECT_EQ(r.n, 35u);
      if (missed) {
        EXPECT_LT(r.p, MISFIT_P) << r.at << ": " << r.sign_changes;
      } else {
        EXPECT_GT(r.p, 0.01) << r.at << ": " << r.sign_changes;
      }
    }
  }
}

}  // namespace

}  // namespace ade1d
