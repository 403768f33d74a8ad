#include "solver/gcn_scheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "solver/solver_frame.h"
#include "solver/solver_testing.h"

namespace ade1d {

namespace {

TEST(GcnScheme, EveryRowSatisfiesTheWeightedDifferenceEquation) {
  // new(I) - old(I) = theta L[new] + (1 - theta) L[old], with
  // L[f] = D (f(I+1) - 2 f(I) + f(I-1)) - Cr/2 (f(I+1) - f(I-1)) - K f(I), and at the outlet
  // the point beyond mirrored onto ir - 1. Checks every coefficient without restating them.
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int32_t> grid(2, MAX_GRID_POINTS);
  for (int trial = 0; trial < 300; ++trial) {
    SolverCase c;
    c.ir = trial < 20 ? 2 + trial % 3 : grid(rng);
    c.dt = 0.001f + 0.1f * unit(rng);
    c.dispersion = 2.0f * unit(rng) / static_cast<float>((c.ir - 1) * (c.ir - 1)) / c.dt;
    c.velocity = 4.0f * unit(rng) - 2.0f;
    c.reaction_rate = unit(rng);
    const float thetas[] = {0.0f, 0.5f, 1.0f, unit(rng)};
    c.gcn_theta = thetas[trial % 4];
    c.c_inlet = 2.0f * unit(rng);
    const OneStep r = step_from_random_profile(c, static_cast<uint32_t>(trial));
    const ProblemParameters& p = r.p;
    const GridVector& old = r.s.profile.level[1];
    const GridVector& now = r.s.profile.level[2];
    const double d = p.disp_number;
    const double half_cr = (double{p.velocity} * p.dt / p.dx) / 2.0;
    const double k = double{p.reaction_rate} * p.dt;
    EXPECT_EQ(now[1], p.c_inlet);
    for (int32_t i = 2; i <= p.ir; ++i) {
      const int32_t up = i - 1;
      const int32_t down = i < p.ir ? i + 1 : i - 1;
      RowBalance b;
      add_term(b, 1.0, now[i]);
      add_term(b, -1.0, old[i]);
      const double weights[] = {p.gcn_theta, 1.0 - p.gcn_theta};
      const GridVector* levels[] = {&now, &old};
      for (int l = 0; l < 2; ++l) {
        const GridVector& f = *levels[l];
        add_term(b, -weights[l] * (d - half_cr), f[down]);
        add_term(b, -weights[l] * (-2.0 * d - k), f[i]);
        add_term(b, -weights[l] * (d + half_cr), f[up]);
      }
      ASSERT_NEAR(b.residual, 0.0, 1e-6 * b.magnitude + 1e-30)
          << "ir " << p.ir << " theta " << p.gcn_theta << " row " << i;
    }
  }
}

TEST(GcnScheme, ThetaZeroIsExplicitAndThetaOneKeepsTheOldLevelOnTheRightHandSide) {
  for (int32_t ir : {2, 3, 17, MAX_GRID_POINTS}) {
    const SolverCase explicit_case{.ir = ir, .dt = 0.002f, .reaction_rate = 0.3f, .dispersion = 0.02f,
                                   .velocity = 0.7f, .gcn_theta = 0.0f};
    const OneStep e = step_from_random_profile(explicit_case, 1);
    for (int32_t i = 1; i <= ir; ++i) EXPECT_EQ(e.s.profile.level[2][i], e.s.rhs[i]) << "ir " << ir << " point " << i;

    SolverCase implicit_case = explicit_case;
    implicit_case.gcn_theta = 1.0f;
    const OneStep m = step_from_random_profile(implicit_case, 2);
    for (int32_t i = 2; i <= ir; ++i) EXPECT_EQ(m.s.rhs[i], m.s.profile.level[1][i]) << "ir " << ir << " point " << i;
  }
}

// Concentration in a semi-infinite column, initially clean, with the inlet held at 1,
// velocity v, dispersion coefficient d and first-order decay mu (van Genuchten and Alves,
// 1982). The second exponential is at most exp((v + u) / (2 d)), about e^101 for the column
// below, and its erfc is below 1e-40 there: the product stays well inside double's range.
double semi_infinite_column(double x, double t, double v, double d, double mu) {
  const double u = v * std::sqrt(1.0 + 4.0 * mu * d / (v * v));
  const double spread = 2.0 * std::sqrt(d * t);
  return 0.5 * std::exp((v - u) * x / (2.0 * d)) * std::erfc((x - u * t) / spread) +
         0.5 * std::exp((v + u) * x / (2.0 * d)) * std::erfc((x + u * t) / spread);
}

TEST(GcnScheme, CrankNicolsonFollowsTheSemiInfiniteColumnSolution) {
  // v = 1, d = 0.01, mu = 0.5 on ir = 100 (dx = 1/99), compared at t = 0.4, while the front
  // (spread sigma = sqrt(2 d t) = 0.089) is 6.7 sigma short of the outlet: the analytic value
  // there is 1e-11, so the zero-gradient outlet moves the profile by less than that.
  // Error bound, from the modified equation of central differences and Crank-Nicolson: the
  // leading truncation terms are -(v dx^2/6 + v^3 dt^2/12) C_xxx (from the advection in space
  // and in time) and (d dx^2/12 + v^2 d dt^2/4) C_xxxx (dispersion in space, the advection-
  // dispersion cross term in time). On a column without walls the error they leave after time
  // t is t times the term at time t, and the front's derivatives are at most
  // 0.399/sigma^3 (C_xxx) and 0.551/sigma^4 (C_xxxx). Higher terms shrink with dx/sigma = 0.11
  // and v dt/sigma <= 0.22; the bound allows 25% for them and 1e-5 for float rounding.
  constexpr double v = 1.0, d = 0.01, mu = 0.5, t_end = 0.4;
  const double sigma = std::sqrt(2.0 * d * t_end);
  const double c_xxx = 0.399 / (sigma * sigma * sigma);
  const double c_xxxx = 0.551 / (sigma * sigma * sigma * sigma);
  double previous_error = 1.0;
  for (int32_t steps : {20, 40, 80}) {
    const float dt = static_cast<float>(t_end / steps);
    const ProblemParameters p = problem_for({.ir = 100, .c_inlet = 1.0f, .c_initial = 0.0f, .dt = dt,
                                             .reaction_rate = 0.5f, .dispersion = 0.01f, .velocity = 1.0f,
                                             .gcn_theta = 0.5f});
    SolverState s;
    const GridVector& newest = s.profile.level[run_steps(s, p, steps)];
    const double dx = p.dx;
    const double t = steps * double{dt};
    double error = 0.0;
    for (int32_t i = 1; i <= p.ir; ++i) {
      error = std::max(error, std::abs(newest[i] - semi_infinite_column((i - 1) * dx, t, v, d, mu)));
    }
    const double bound = 1.25 * t *
                             ((v * dx * dx / 6.0 + v * v * v * dt * dt / 12.0) * c_xxx +
                              (d * dx * dx / 12.0 + v * v * d * dt * dt / 4.0) * c_xxxx) +
                         1e-5;
    EXPECT_LT(error, bound) << steps << " steps";
    EXPECT_LT(error, previous_error) << steps << " steps: halving dt must reduce the error";
    previous_error = error;
  }
}

}  // namespace

}  // namespace ade1d
