// The factored solve against the reference solve, bit for bit (any NaN alike): on systems
// built so that quotients fall exactly on or next to a float rounding boundary, on random
// systems over the whole float range with zeros, subnormals, infinities and NaN, and on
// every step of runs of both schemes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "solver/solver_frame.h"
#include "solver/solver_testing.h"
#include "solver/tridiagonal.h"

namespace ade1d {

namespace {

struct System {
  int32_t n = 0;
  GridVector lower{}, main{}, upper{}, rhs{};
};

// The same bits, or two NaNs: which operand's NaN a product passes on is the compiler's
// choice of operand order (clang and g++ differ), and every NaN is printed alike.
bool same_value(float a, float b) {
  return std::memcmp(&a, &b, sizeof(float)) == 0 || (std::isnan(a) && std::isnan(b));
}

// Compares the two solves of s; returns false (and reports) on the first differing value.
bool solves_alike(const System& s, const char* family, int trial) {
  GridVector reference{}, factored{};
  solve_tridiagonal(s.n, s.lower, s.main, s.upper, s.rhs, reference);
  TridiagonalFactors f;
  factor_tridiagonal(s.n, s.lower, s.main, s.upper, f);
  solve_factored(f, s.lower, s.upper, s.rhs, factored);
  for (int32_t i = 1; i <= s.n; ++i) {
    if (!same_value(reference[i], factored[i])) {
      ADD_FAILURE() << family << " trial " << trial << " n " << s.n << " row " << i << ": reference " << reference[i]
                    << ", factored " << factored[i];
      return false;
    }
  }
  return true;
}

TEST(SolveFactored, MatchesTheReferenceAtRoundingTies) {
  // Odd integer pivots, coefficients that keep every pivot an integer, and right-hand sides
  // of 2^23 to 2^26: the quotients are integers where floats are 2 to 8 apart, so many fall
  // exactly halfway, where the reciprocal's product lands a hair to one side.
  std::mt19937 rng(41);
  std::uniform_int_distribution<int> odd(0, 6), factor(-2, 2), small(-3, 3), order(2, 8);
  std::uniform_real_distribution<float> magnitude(0x1p23f, 0x1p26f);
  for (int trial = 0; trial < 200000; ++trial) {
    System s;
    s.n = order(rng);
    int previous_factor = 0;
    for (int32_t i = 1; i <= s.n; ++i) {
      const int pivot = 2 * odd(rng) + 1;
      const int j = factor(rng);
      const int l = i == 1 ? 0 : small(rng);
      s.lower[i] = static_cast<float>(l);
      s.upper[i] = static_cast<float>(pivot * j);
      s.main[i] = static_cast<float>(pivot + previous_factor * l);
      s.rhs[i] = (rng() & 1 ? 1.0f : -1.0f) * magnitude(rng);
      previous_factor = j;
    }
    if (!solves_alike(s, "ties", trial)) return;
  }
}

TEST(SolveFactored, MatchesTheReferenceWhereTwoLargeTermsCancel) {
  // A quotient left over when two terms agree in all but their last bits: the products with
  // the reciprocal err by a rounding of the large terms, up to 2^24 times the result's own.
  // With c a small odd factor and near = float(c * big) moved by a few ulps:
  // forward, u(1) = 0: row 2 gives t = (near - c * big) / pivot;
  // back, lower(2) = 0: row 1 gives z = float(near / pivot) - (c * big) / pivot.
  std::mt19937 rng(53);
  std::uniform_int_distribution<int> odd(1, 2048), factor(0, 7), steps(1, 4), exponent(-100, 100);
  std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
  for (int trial = 0; trial < 400000; ++trial) {
    const float big = (rng() & 1 ? 1.0f : -1.0f) * std::ldexp(mantissa(rng), exponent(rng));
    const float c = static_cast<float>(2 * factor(rng) + 1);
    float near = c * big;
    for (int k = steps(rng); k > 0; --k) near = std::nextafter(near, rng() & 1 ? INFINITY : -INFINITY);
    const float pivot = static_cast<float>((rng() & 1 ? 1 : -1) * (2 * odd(rng) + 1));
    System s;
    s.n = 2;
    if (trial % 2 == 0) {
      s.main = {0, 1, pivot};
      s.lower = {0, 0, c};
      s.rhs = {0, big, near};
    } else {
      s.main = {0, pivot, 1};
      s.upper = {0, c, 0};
      s.rhs = {0, near, big};
    }
    if (!solves_alike(s, "cancel", trial)) return;
  }
}

float random_value(std::mt19937& rng) {
  constexpr float specials[] = {0.0f,
                                -0.0f,
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::denorm_min(),
                                -std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::min(),
                                std::numeric_limits<float>::max(),
                                -std::numeric_limits<float>::max()};
  std::uniform_int_distribution<int> pick(0, 999), exponent(-149, 127);
  std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
  const int k = pick(rng);
  if (k < 10) return specials[k];
  const float v = std::ldexp(mantissa(rng), exponent(rng));
  return k & 1 ? v : -v;
}

TEST(SolveFactored, MatchesTheReferenceOverTheWholeFloatRange) {
  // Every exponent, both signs and one value in a hundred special: overflow, underflow to
  // subnormals and zero, zero and infinite pivots, and NaN from the first row on.
  std::mt19937 rng(43);
  std::uniform_int_distribution<int32_t> order(1, MAX_GRID_POINTS);
  for (int trial = 0; trial < 20000; ++trial) {
    System s;
    s.n = order(rng);
    for (int32_t i = 1; i <= s.n; ++i) {
      s.lower[i] = random_value(rng);
      s.main[i] = random_value(rng);
      s.upper[i] = random_value(rng);
      s.rhs[i] = random_value(rng);
    }
    if (!solves_alike(s, "float range", trial)) return;
  }
}

TEST(SolveFactored, MatchesTheReferenceAtEveryStepOfRuns) {
  // The solve that advance_step makes, checked against the reference on the same
  // right-hand side, over a million steps of grids of 2 to 100 points and both schemes,
  // including unstable runs that grow past the float range.
  std::mt19937 rng(47);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int32_t> grid(2, MAX_GRID_POINTS);
  int64_t steps_checked = 0;
  for (int run = 0; steps_checked < 1000000; ++run) {
    SolverCase c;
    c.method_code = 1 + run % 2;
    c.ir = grid(rng);
    c.c_inlet = 4.0f * unit(rng);
    c.c_initial = run % 3 == 0 ? 0.0f : unit(rng);
    c.dt = 0.0001f + 0.05f * unit(rng);
    c.dispersion = 0.0001f + 0.2f * unit(rng);
    c.velocity = 3.0f * unit(rng) - 1.0f;
    c.reaction_rate = 2.0f * unit(rng);
    c.gcn_theta = 1.2f * unit(rng) - 0.1f;
    const ProblemParameters p = problem_for(c);
    SolverState s;
    init_profile(s, p);
    setup_scheme(s, p);
    GridVector reference{};
    for (int32_t n = 1; n <= 2000; ++n, ++steps_checked) {
      advance_step(s, p, time_level(n), time_level(n + 1));
      solve_tridiagonal(p.ir, s.lower_diag, s.main_diag, s.upper_diag, s.rhs, reference);
      for (int32_t i = 1; i <= p.ir; ++i) {
        ASSERT_TRUE(same_value(reference[i], s.solution[i]))
            << "run " << run << " step " << n << " method " << p.method_code << " ir " << p.ir << " row " << i;
      }
    }
  }
}

}  // namespace

}  // namespace ade1d
