/*
 * Checks the exact values against formulas worked out in the test, and the table and CSV text
 * against literal strings. Each test reads a run and passes it through compare_with_exact before
 * looking at the values or the text, so the comparison and its writers are tested together.
 */
#include "plot/comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/plot_testing.h"

namespace ade1d {

namespace {

TEST(Comparison, WithoutDispersionTheFrontAgainstAHandComputation) {
  // Decay, no dispersion, a front that meets grid points: dx = 0.25 and dt = 0.125 exactly.
  const std::string params = "1\n0.3\n5\n0.125\n0.5\n0.5\n0\n1\n1\n0.5\n0.125\n0.125\nn\n";
  const auto [out, p] = read_run(ade1d_output(params), params);
  const Comparison c = compare_with_exact(out, p);
  ASSERT_TRUE(c.exact_available);
  const double v = p.velocity, k = p.reaction_rate, inlet = p.c_inlet, initial = p.c_initial;  // 0.3 as a float
  int on_the_front = 0;
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    const double t = c.times[n];
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      const double x = c.x[i];
      const double behind = inlet * std::exp(-k * x / v), ahead = initial * std::exp(-k * t);
      // Behind the front the inlet concentration has decayed for the travel time x / v; ahead of
      // it the initial concentration has decayed for the whole time t.
      const double hand = x == 0.0 ? inlet : x < v * t ? behind : x > v * t ? ahead : (behind + ahead) / 2;
      EXPECT_DOUBLE_EQ(c.exact[n][i], hand) << "t " << t << " x " << x;
      on_the_front += x == v * t;
    }
  }
  // Shows that the mean of the two sides was really exercised.
  EXPECT_EQ(on_the_front, 2);  // at t = 0.25 and t = 0.5

  // The table says how the points at the front count.
  const std::string table = comparison_table(out, p, c);
  EXPECT_NE(table.find("every printed point counts, one on the front (x = v t) against the mean of the two sides"),
            std::string::npos) << table;
}

TEST(Comparison, TimesStepsAndPositionsAsPeopleWriteThem) {
  const auto [out, p] = read_example("sharp_front_cn");
  const Comparison c = compare_with_exact(out, p);
  const std::string table = comparison_table(out, p, c);
  // The newline and the padding tie each number to its column: 8 characters for the steps, a
  // space, then 15 for the time.
  for (const std::string row : {"\n      40             0.2 ", "\n     121           0.605 "}) {
    EXPECT_NE(table.find(row), std::string::npos) << table;
  }
  EXPECT_EQ(table.find("0.19999999"), std::string::npos) << table;
  const std::string rows = csv_rows(out, c, 1);
  EXPECT_EQ(rows.substr(0, rows.find('\n')), "40,0.2,0,1,1,0");
  EXPECT_NE(rows.find("\n40,0.2,0.3,"), std::string::npos) << rows;  // grid point 16 at 15 * dx
}

}  // namespace

}  // namespace ade1d
