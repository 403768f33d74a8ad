/*
 * Checks single steps of method 2 by putting the old and new profiles back into the difference
 * equations, written out separately from the solver's own coefficients. Random cases go through
 * one helper and each row's terms are summed into a balance that must nearly vanish. A second test
 * takes the limit of tiny dispersion, where the step is a plain shift.
 */
#include "solver/characteristic_scheme.h"

#include <gtest/gtest.h>

#include <random>

#include "solver/solver_frame.h"
#include "solver/solver_testing.h"

namespace ade1d {

namespace {

// One step of method 2 from a random old profile in level 1 to level 2.
OneStep step_once(SolverCase c, uint32_t seed) {
  c.method_code = 2;
  return step_from_random_profile(c, seed);
}

TEST(CharacteristicScheme, EveryRowSatisfiesItsDifferenceEquation) {
  // Interior row I: (1 + Cr)(new(I) - old(I-1)) + (1 - Cr)(new(I+1) - old(I))
  //   = (1/P)(d2 new(I) + d2 old(I-1)) - K/2 (new(I-1) + new(I) + old(I-1) + old(I)).
  // Row 2: the Crank-Nicolson row, weighting 1/2. Outlet: centred on ir, the point beyond
  // mirrored onto ir - 1. For ir = 2 the one row is row 2's new side (mirrored) against
  // the outlet's old side.
  std::mt19937 rng(29);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int32_t> grid(2, MAX_GRID_POINTS);
  for (int trial = 0; trial < 300; ++trial) {
    SolverCase c;
    // The first 20 trials cycle through the smallest grids: 2 has a single row to solve, 3 adds
    // the outlet, and 4 is the first with an interior row.
    c.ir = trial < 20 ? 2 + trial % 3 : grid(rng);
    c.dt = 0.001f + 0.1f * unit(rng);
    // Dividing by (ir - 1) squared and by dt keeps the dispersion number's spread independent of
    // the drawn grid and step. With ir = 11, dt = 0.05 and a draw of 0.5 this gives 1.51 / 100 /
    // 0.05 = 0.302.
    c.dispersion = (0.01f + 3.0f * unit(rng)) / static_cast<float>((c.ir - 1) * (c.ir - 1)) / c.dt;
    c.reaction_rate = unit(rng);
    c.c_inlet = 2.0f * unit(rng);
    const OneStep r = step_once(c, static_cast<uint32_t>(trial));
    const ProblemParameters& p = r.p;
    const GridVector& old = r.s.profile.level[1];
    const GridVector& now = r.s.profile.level[2];
    const double cr = double{p.velocity} * p.dt / p.dx;
    const double inv_p = 1.0 / p.peclet_number;
    const double d = p.disp_number;
    const double half_k = double{p.reaction_rate} * p.dt / 2.0;
    const int32_t ir = p.ir;
    EXPECT_EQ(now[1], p.c_inlet);
    // The tolerance follows the size of the terms, as float rounding does; the 1e-30 keeps it
    // above zero when they all vanish.
    auto check = [&](const RowBalance& b, int32_t row) {
      ASSERT_NEAR(b.residual, 0.0, 1e-6 * b.magnitude + 1e-30) << "ir " << ir << " row " << row;
    };
    if (ir == 2) {
      RowBalance b;
      // Mirroring point 3 onto point 1 adds row 2's outer coefficients, -(D + Cr/2)/2 and -(D -
      // Cr/2)/2, so Cr cancels and -D is left.
      add_term(b, -d, now[1]);
      add_term(b, 1.0 + d + half_k, now[2]);
      add_term(b, -((1.0 - cr) + 2.0 * inv_p - half_k), old[1]);
      add_term(b, -((1.0 + cr) - 2.0 * inv_p - half_k), old[2]);
      check(b, 2);
      continue;
    }
    RowBalance row2;
    add_term(row2, 1.0, now[2]);
    add_term(row2, -1.0, old[2]);
    for (const GridVector* f : {&now, &old}) {
      add_term(row2, -0.5 * (d + cr / 2.0), (*f)[1]);
      add_term(row2, -0.5 * (-2.0 * d - 2.0 * half_k), (*f)[2]);
      add_term(row2, -0.5 * (d - cr / 2.0), (*f)[3]);
    }
    check(row2, 2);
    for (int32_t i = 3; i <= ir - 1; ++i) {
      RowBalance b;
      add_term(b, 1.0 + cr, now[i]);
      add_term(b, -(1.0 + cr), old[i - 1]);
      add_term(b, 1.0 - cr, now[i + 1]);
      add_term(b, -(1.0 - cr), old[i]);
      add_term(b, -inv_p, now[i + 1]);
      add_term(b, 2.0 * inv_p, now[i]);
      add_term(b, -inv_p, now[i - 1]);
      add_term(b, -inv_p, old[i]);
      add_term(b, 2.0 * inv_p, old[i - 1]);
      add_term(b, -inv_p, old[i - 2]);
      for (double v : {now[i - 1], now[i], old[i - 1], old[i]}) add_term(b, half_k, v);
      check(b, i);
    }
    RowBalance outlet;
    // With ir + 1 mirrored onto ir - 1, the second difference becomes 2(f(ir - 1) - f(ir)), hence
    // the factors of 2 on 1/P below.
    add_term(outlet, 1.0 + cr, now[ir]);
    add_term(outlet, -(1.0 + cr), old[ir]);
    add_term(outlet, 1.0 - cr, now[ir - 1]);
    add_term(outlet, -(1.0 - cr), old[ir - 1]);
    for (const GridVector* f : {&now, &old}) {
      add_term(outlet, -2.0 * inv_p, (*f)[ir - 1]);
      add_term(outlet, 2.0 * inv_p, (*f)[ir]);
      add_term(outlet, half_k, (*f)[ir - 1]);
      add_term(outlet, half_k, (*f)[ir]);
    }
    check(outlet, ir);
  }
}

// As 1/P goes to zero with Cr = 1 and no reaction, an interior row reduces to 2 new(I) = 2 old(I -
// 1). Row 2 and the outlet have equations of their own and are left out.
TEST(CharacteristicScheme, VanishingDispersionCarriesTheProfileOnePointPerStep) {
  for (int32_t ir : {4, 11, MAX_GRID_POINTS}) {
    const OneStep r = step_once({.ir = ir, .dt = 0.01f, .dispersion = 1e-9f}, 5);
    for (int32_t i = 3; i <= ir - 1; ++i) {
      EXPECT_NEAR(r.s.profile.level[2][i], r.s.profile.level[1][i - 1], 1e-5f) << "ir " << ir << " point " << i;
    }
  }
}

}  // namespace

}  // namespace ade1d
