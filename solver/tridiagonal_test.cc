#include "solver/tridiagonal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace ade1d {

namespace {

struct System {
  int32_t n = 0;
  GridVector lower{}, main{}, upper{}, rhs{};
};

System from_rows(const std::vector<std::array<float, 4>>& rows) {
  System s;
  s.n = static_cast<int32_t>(rows.size());
  for (int32_t i = 1; i <= s.n; ++i) {
    s.lower[i] = rows[i - 1][0];
    s.main[i] = rows[i - 1][1];
    s.upper[i] = rows[i - 1][2];
    s.rhs[i] = rows[i - 1][3];
  }
  return s;
}

// A diagonally dominant system with values of mixed sign, the kind the schemes produce.
System random_system(std::mt19937& rng, int32_t n) {
  std::uniform_real_distribution<float> off(-1.0f, 1.0f);
  std::uniform_real_distribution<float> value(-10.0f, 10.0f);
  System s;
  s.n = n;
  for (int32_t i = 1; i <= n; ++i) {
    s.lower[i] = off(rng);
    s.upper[i] = off(rng);
    s.main[i] = 2.5f + std::abs(off(rng));
    s.rhs[i] = value(rng);
  }
  return s;
}

GridVector solve(const System& s) {
  GridVector u{};
  solve_tridiagonal(s.n, s.lower, s.main, s.upper, s.rhs, u);
  return u;
}

bool same_bits(const GridVector& a, const GridVector& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }

TEST(SolveTridiagonal, SmallSystemsWithExactSolutions) {
  // Rows {lower, main, upper, rhs}; every intermediate value is exact in float.
  struct Case {
    std::vector<std::array<float, 4>> rows;
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      {{{0, 4, 0, 2}}, {0.5f}},
      {{{0, 2, 1, 5}, {1, 3, 0, 10}}, {1, 3}},
      {{{0, 1, 0, 7}, {-1, 4, -1, 2}, {-2, 4, 0, 6}}, {7, 3, 3}},
      {{{0, 1, 1, 3}, {1, 2, 1, 8}, {1, 2, 1, 12}, {1, 2, 0, 11}}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    const GridVector u = solve(from_rows(c.rows));
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(u[i + 1], c.expected[i]) << "n " << c.rows.size();
  }
}

TEST(SolveTridiagonal, IdentityAndInletRowGiveTheirRightHandSideExactly) {
  std::mt19937 rng(11);
  System s = random_system(rng, MAX_GRID_POINTS);
  // Inlet row: 1 x u(1) + 0 x u(2) = rhs(1), whatever the other rows hold.
  s.main[1] = 1.0f;
  s.upper[1] = 0.0f;
  s.rhs[1] = 0.1f;
  EXPECT_EQ(solve(s)[1], 0.1f);

  for (int32_t i = 1; i <= s.n; ++i) {
    s.lower[i] = 0.0f;
    s.main[i] = 1.0f;
    s.upper[i] = 0.0f;
  }
  const GridVector u = solve(s);
  for (int32_t i = 1; i <= s.n; ++i) EXPECT_EQ(u[i], s.rhs[i]) << i;
}

TEST(SolveTridiagonal, SolutionSatisfiesEveryRowToRounding) {
  // Catches a shifted index or a wrong diagonal in either pass.
  std::mt19937 rng(5);
  for (int32_t n = 1; n <= MAX_GRID_POINTS; ++n) {
    const System s = random_system(rng, n);
    const GridVector u = solve(s);
    for (int32_t i = 1; i <= n; ++i) {
      double row = double{s.main[i]} * u[i];
      if (i > 1) row += double{s.lower[i]} * u[i - 1];
      if (i < n) row += double{s.upper[i]} * u[i + 1];
      // Solutions are of order 10; each product carries a float rounding of about 6e-8.
      EXPECT_NEAR(row, s.rhs[i], 1e-4) << "n " << n << " row " << i;
    }
  }
}

TEST(SolveTridiagonal, ReadsOnlyTheMatrixAndLeavesItsInputsUnchanged) {
  std::mt19937 rng(7);
  for (int32_t n : {1, 2, 3, 57, MAX_GRID_POINTS}) {
    System s = random_system(rng, n);
    // Outside the matrix: a read of lower(1) or upper(n) would spread NaN.
    s.lower[1] = std::numeric_limits<float>::quiet_NaN();
    s.upper[n] = std::numeric_limits<float>::quiet_NaN();
    const System before = s;
    const GridVector first = solve(s);
    const GridVector second = solve(s);
    for (int32_t i = 1; i <= n; ++i) EXPECT_TRUE(std::isfinite(first[i])) << "n " << n << " row " << i;
    EXPECT_TRUE(same_bits(first, second)) << n;
    EXPECT_TRUE(same_bits(s.lower, before.lower) && same_bits(s.main, before.main) &&
                same_bits(s.upper, before.upper) && same_bits(s.rhs, before.rhs))
        << n;
  }
}

TEST(SolveTridiagonal, ZeroPivotGoesOnWithoutTrapping) {
  // No check stops the solve: a zero pivot yields infinities or NaN downstream.
  const GridVector u = solve(from_rows({{0, 1, 1, 1}, {1, 1, 0, 1}}));
  EXPECT_FALSE(std::isfinite(u[1]) && std::isfinite(u[2]));
}

}  // namespace

}  // namespace ade1d
