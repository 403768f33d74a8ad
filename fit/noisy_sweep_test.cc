#include "fit/noisy_sweep_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace ade1d {

namespace {

std::string listed(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// A small grid of the family, 64 fits at the ends of each range and the noise at 0.5 and
// 2.5 %: no fit is wrong with status 0 (see WRONG_WIDTHS), every refusal says what to
// try, and the fronts that fall between the observations at Peclet 1000 are among them.
TEST(NoisySweep, NoWrongAnswerIsASuccessAndEachRefusalSaysWhatToTry) {
  const NoisyFamily family{{false, true}, {10, 1000}, {0.1, 2}, {0.2, 1}, {1, 3}, {0.005, 0.025}};
  const SweepCounts c = sweep_noisy_family(family);
  EXPECT_EQ(c.fits, 64);
  EXPECT_EQ(c.wrong, 0) << listed(c.wrong_cases);
  EXPECT_TRUE(c.unhinted.empty()) << listed(c.unhinted);
  EXPECT_TRUE(std::any_of(c.refusals.begin(), c.refusals.end(), [](const std::string& r) {
    return r.find("Pe 1000") == 0 && r.find(": not determined: the data do not bound D from below; at x = ") !=
                                         std::string::npos;
  })) << listed(c.refusals);
  EXPECT_GE(c.succeeded, 48);
}

// The whole family: 2 columns x 4 Peclet numbers x 3 k x 3 pulses x 1 or 3 positions x 5
// noise levels, 720 fits, at 40 and at 20 times a curve, each with two sets of seeds;
// about a minute and a half: run with --gtest_also_run_disabled_tests. It prints each
// refusal and the counts for the record.
TEST(NoisySweep, DISABLED_TheWholeFamily) {
  for (const int times : {40, 20}) {
    for (const unsigned long first_seed : {1ul, 1001ul}) {
      NoisyFamily family{{false, true}, {1, 10, 100, 1000}, {0.1, 0.5, 2}, {0.2, 0.5, 1}, {1, 3},
                         {0.005, 0.01, 0.015, 0.02, 0.025}, first_seed};
      family.times = times;
      const SweepCounts c = sweep_noisy_family(family, true);
      std::printf("%d times, seeds from %lu: %d fits: %d status 0, %d status 1, %d wrong with status 0\n", times,
                  first_seed, c.fits, c.succeeded, c.refused, c.wrong);
      EXPECT_EQ(c.wrong, 0) << listed(c.wrong_cases);
      EXPECT_TRUE(c.unhinted.empty()) << listed(c.unhinted);
    }
  }
}

}  // namespace

}  // namespace ade1d
