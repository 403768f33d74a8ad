#include "fit/fit_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace

}  // namespace ade1d
