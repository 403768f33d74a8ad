#include "solver/solver_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "solver/solver_testing.h"

namespace ade1d {

namespace {

TEST(TimeLevel, OneForPositiveOddStepsTwoOtherwise) {
  struct Case {
    int32_t n;
    int32_t level;
  };
  const Case cases[] = {
      {1, 1},          {2, 2},          {3, 1},
      {0, 2},          {-1, 2},         {-3, 2},
      {-4, 2},         {16777217, 1},  // 2^24 + 1: n / 2 in float would lose the half
      {INT32_MAX, 1},  {INT32_MAX - 1, 2}, {INT32_MIN, 2},
      {INT32_MIN + 1, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(time_level(c.n), c.level) << c.n;
}

TEST(InitProfile, FillsLevelOneOnlyWithTheInletThenTheInitialValue) {
  SolverState s;
  s.profile.level[2].fill(-9.0f);
  s.profile.level[1].fill(-9.0f);
  init_profile(s, problem_for({.ir = 5, .c_inlet = 2.5f, .c_initial = 0.75f}));
  const float expected[] = {-9.0f, 2.5f, 0.75f, 0.75f, 0.75f, 0.75f, -9.0f};
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(s.profile.level[1][i], expected[i]) << i;
  EXPECT_EQ(s.profile.level[2][3], -9.0f);
}

TEST(AdvanceStep, WorkedFirstStepsOfBothSchemes) {
  // ir = 3, dx = 0.5, dt = 1, dispersion 0.25: D = 1; method 2 gets velocity 0.5, Cr = 1, P = 1.
  // Method 1 (theta 1): -new1 + 3 new2 - new3 = 0 and -2 new2 + 3 new3 = 0.
  // Method 2: -0.75 new1 + 2 new2 - 0.25 new3 = 0.75 and -2 new2 + 4 new3 = 0.
  struct Case {
    int32_t method;
    float expected2, expected3;
  };
  const Case cases[] = {{1, 3.0f / 7.0f, 2.0f / 7.0f}, {2, 0.8f, 0.4f}};
  for (const Case& c : cases) {
    SolverState s;
    const ProblemParameters p = problem_for({.method_code = c.method, .ir = 3, .c_inlet = 1.0f, .c_initial = 0.0f,
                                             .dt = 1.0f, .dispersion = 0.25f, .velocity = 0.0f, .gcn_theta = 1.0f});
    ASSERT_EQ(run_steps(s, p, 1), 2);
    const GridVector& after = s.profile.level[2];
    EXPECT_EQ(after[1], 1.0f) << c.method;
    EXPECT_FLOAT_EQ(after[2], c.expected2) << c.method;
    EXPECT_FLOAT_EQ(after[3], c.expected3) << c.method;
    // The old level is only read.
    EXPECT_EQ(s.profile.level[1][1], 1.0f);
    EXPECT_EQ(s.profile.level[1][2], 0.0f);
    EXPECT_EQ(s.profile.level[1][3], 0.0f);
  }
}

TEST(AdvanceStep, LevelsAlternateAndTheOldLevelIsOnlyRead) {
  SolverState s;
  const ProblemParameters p = problem_for({.ir = 20});
  init_profile(s, p);
  setup_scheme(s, p);
  advance_step(s, p, 1, 2);
  const GridVector after_first = s.profile.level[2];
  advance_step(s, p, 2, 1);
  EXPECT_EQ(s.profile.level[2], after_first);  // step 2 reads level 2 without writing it
  EXPECT_NE(s.profile.level[1], after_first);  // and writes level 1: the front has moved on
  advance_step(s, p, 1, 2);
  EXPECT_NE(s.profile.level[2], after_first);
}

// Random parameters of stable runs of either scheme: flow from the inlet to the outlet,
// D from 0.05 to 4 and a grid Peclet number of at most 2 for method 1.
SolverCase random_case(std::mt19937& rng, int32_t method, int32_t smallest_grid) {
  std::uniform_int_distribution<int32_t> grid(smallest_grid, MAX_GRID_POINTS);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  SolverCase c;
  c.method_code = method;
  c.ir = grid(rng);
  const float dx = 1.0f / static_cast<float>(c.ir - 1);
  c.dt = 0.001f + 0.1f * unit(rng);
  c.dispersion = (0.05f + 3.95f * unit(rng)) * dx * dx / c.dt;
  c.velocity = 2.0f * unit(rng) * c.dispersion / dx;
  c.gcn_theta = 0.5f + 0.5f * unit(rng);
  c.c_inlet = 10.0f * unit(rng);
  c.reaction_rate = 0.5f * unit(rng);
  return c;
}

TEST(AdvanceStep, InletHeldExactlyAfterEveryStep) {
  std::mt19937 rng(3);
  for (int32_t method : {1, 2}) {
    for (int trial = 0; trial < 50; ++trial) {
      const ProblemParameters p = problem_for(random_case(rng, method, 2));
      SolverState s;
      init_profile(s, p);
      setup_scheme(s, p);
      for (int32_t n = 1; n <= 40; ++n) {
        advance_step(s, p, time_level(n), time_level(n + 1));
        ASSERT_EQ(s.profile.level[time_level(n + 1)][1], p.c_inlet) << "method " << method << " step " << n;
      }
    }
  }
}

TEST(AdvanceStep, UniformProfileAtTheInletValueStaysUniform) {
  // Without reaction each row's new and old coefficients sum alike, so a column filled with
  // the inlet value is a steady state. Rounding each coefficient (2^-24 relative) leaves a row
  // sum off by at most 2^-24 (1 + 4D + |Cr|) a step, and the held inlet keeps the drift from
  // growing faster than the step count: the bound below allows twice that.
  // (Method 2 with ir = 2 is left out: its one row pairs the row-2 triple with the outlet
  // weights, which do not balance.)
  std::mt19937 rng(17);
  constexpr int32_t steps = 300;
  for (int32_t method : {1, 2}) {
    for (int trial = 0; trial < 40; ++trial) {
      SolverCase c = random_case(rng, method, method == 1 ? 2 : 3);
      c.reaction_rate = 0.0f;
      c.c_initial = c.c_inlet;
      const ProblemParameters p = problem_for(c);
      SolverState s;
      const GridVector& newest = s.profile.level[run_steps(s, p, steps)];
      const double bound =
          steps * 0x1p-23 * (1.0 + 4.0 * p.disp_number + std::abs(double{s.courant_number})) * c.c_inlet;
      for (int32_t i = 1; i <= p.ir; ++i) {
        ASSERT_NEAR(newest[i], c.c_inlet, bound) << "method " << method << " ir " << p.ir << " point " << i;
      }
    }
  }
}

TEST(AdvanceStep, UnstableRunGoesPastTheFloatRangeWithoutStopping) {
  // theta 0 with D far above 0.5: the explicit update amplifies until it overflows.
  SolverState s;
  const ProblemParameters p =
      problem_for({.ir = 50, .dt = 1.0f, .dispersion = 1.0f, .velocity = 0.0f, .gcn_theta = 0.0f});
  const GridVector& newest = s.profile.level[run_steps(s, p, 400)];
  bool any_beyond_range = false;
  for (int32_t i = 2; i <= p.ir; ++i) any_beyond_range |= !std::isfinite(newest[i]);
  EXPECT_TRUE(any_beyond_range);  // once NaN reaches row 2 the inlet row's 0 x NaN spreads it too
}

}  // namespace

}  // namespace ade1d
