#include "plot/curve_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ade1d {

namespace {

// Times of n blocks: the first after one step of 0.01, then every 0.5.
std::vector<double> times(std::size_t n) {
  std::vector<double> t;
  for (std::size_t i = 0; i < n; ++i) t.push_back(i == 0 ? 0.01 : 0.5 * static_cast<double>(i));
  return t;
}

TEST(CurveChoice, ByDefaultAFewSpreadOverTheRunWithTheFirstAndTheLast) {
  struct Case {
    std::size_t blocks;
    std::vector<std::size_t> chosen;
  };
  const std::vector<Case> cases = {
      {1, {0}},
      {5, {0, 1, 2, 3, 4}},
      {8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {9, {0, 1, 2, 3, 5, 6, 7, 8}},
      {41, {0, 6, 11, 17, 23, 29, 34, 40}},
      {2001, {0, 286, 571, 857, 1143, 1429, 1714, 2000}},
  };
  for (const Case& c : cases) EXPECT_EQ(chosen_blocks(times(c.blocks), {}), c.chosen) << c.blocks;
  EXPECT_TRUE(chosen_blocks({}, {}).empty());
}

TEST(CurveChoice, TheNearestPrintedTimesOrAll) {
  struct Case {
    std::vector<double> wanted;
    std::vector<std::size_t> chosen;
  };
  const std::vector<Case> cases = {
      {{1.0}, {2}},
      {{2.0, 0.0, 1.1}, {0, 2, 4}},     // in the order of the run
      {{1.0, 1.1, 0.9}, {2}},           // the same printed time once
      {{0.75}, {1}},                    // as near to 0.5 as to 1: the earlier
      {{-5.0, 1e9}, {0, 40}},           // beyond the run: its ends
      {{1e18}, {40}},                   // so far beyond that every gap rounds to 1e18
      {{1e300, -1e300}, {0, 40}},
  };
  for (const Case& c : cases) EXPECT_EQ(chosen_blocks(times(41), {.all = false, .times = c.wanted}), c.chosen);
  EXPECT_EQ(chosen_blocks(times(41), {.all = true, .times = {}}).size(), 41u);
  // A time that was printed as no number is never the nearest.
  EXPECT_EQ(chosen_blocks({0.1, NAN, 0.3}, {.all = false, .times = {0.2001}}), (std::vector<std::size_t>{2}));
}

}  // namespace

}  // namespace ade1d
