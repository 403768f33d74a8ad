// Test support for the solver: a problem with its derived grid and scheme quantities
// formed from the values a user gives, and a run of whole steps with alternating levels.
#pragma once
#include <cstdint>
#include "problem/parameters.h"
#include "solver/solver_state.h"

namespace ade1d {

// The values a user gives for one run (velocity and theta are read for method 1 only).
struct SolverCase {
  int32_t method_code = 1;
  int32_t ir = 11;
  float c_inlet = 1.0f;
  float c_initial = 0.0f;
  float dt = 0.01f;
  float reaction_rate = 0.0f;
  float dispersion = 0.01f;
  float velocity = 1.0f;
  float gcn_theta = 0.5f;
};

// The parameters with dx, half_dt, disp_number, one_minus_theta, the method 2 velocity and
// peclet_number derived from the stored values, each rounded once to float.
ProblemParameters problem_for(const SolverCase& c);

// init_profile, setup_scheme, then steps 1..steps as the time loop takes them;
// returns the level that holds the newest profile (1 when steps is 0).
int32_t run_steps(SolverState& s, const ProblemParameters& p, int32_t steps);

// The residual of one difference equation, gathered term by term, with the size of its
// largest possible rounding: the sum of the terms' magnitudes.
struct RowBalance {
  double residual = 0.0;
  double magnitude = 0.0;
};
inline void add_term(RowBalance& b, double coefficient, double value) {
  b.residual += coefficient * value;
  b.magnitude += coefficient * value < 0 ? -(coefficient * value) : coefficient * value;
}

// Level 1 filled with values in [0, 1) and the inlet value at point 1.
void random_old_profile(SolverState& s, const ProblemParameters& p, uint32_t seed);

// A problem and its solver after one step, level 1 to level 2, from a random old profile.
struct OneStep {
  ProblemParameters p;
  SolverState s;
};
OneStep step_from_random_profile(const SolverCase& c, uint32_t seed);

}  // namespace ade1d
