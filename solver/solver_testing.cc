/*
 * Turns a test's few input values into full solver parameters and drives the solver with them. One
 * path runs whole steps from the initial profile, the other a single step from a seeded random
 * one. Both call setup_scheme before advance_step, which solves with the stored factors.
 */
#include "solver/solver_testing.h"

#include <random>

#include "problem/derived.h"
#include "solver/solver_frame.h"

namespace ade1d {

ProblemParameters problem_for(const SolverCase& c) {
  ProblemParameters p;
  p.method_code = c.method_code;
  p.ir = c.ir;
  p.c_inlet = c.c_inlet;
  p.c_initial = c.c_initial;
  p.dt = c.dt;
  p.reaction_rate = c.reaction_rate;
  p.dispersion = c.dispersion;
  set_grid_quantities(p);
  if (c.method_code == 1) {
    p.velocity = c.velocity;
    p.gcn_theta = c.gcn_theta;
    p.one_minus_theta = gcn_weights(c.gcn_theta).one_minus_theta;
  } else {
    set_method2_velocity(p);
  }
  // Must follow the branch above, since the Peclet number depends on the velocity set there.
  set_peclet_number(p);
  return p;
}

int32_t run_steps(SolverState& s, const ProblemParameters& p, int32_t steps) {
  init_profile(s, p);
  setup_scheme(s, p);
  for (int32_t n = 1; n <= steps; ++n) advance_step(s, p, time_level(n), time_level(n + 1));
  // Step n writes time_level(n + 1), so after 3 steps the newest profile is in time_level(4) = 2.
  return time_level(steps + 1);
}

void random_old_profile(SolverState& s, const ProblemParameters& p, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int32_t i = 2; i <= p.ir; ++i) s.profile.level[1][i] = unit(rng);
  s.profile.level[1][1] = p.c_inlet;
}

OneStep step_from_random_profile(const SolverCase& c, uint32_t seed) {
  OneStep r{problem_for(c), {}};
  setup_scheme(r.s, r.p);
  // Stands in for init_profile, filling points 1..ir of the level that the step reads.
  random_old_profile(r.s, r.p, seed);
  advance_step(r.s, r.p, 1, 2);
  return r;
}

}  // namespace ade1d
