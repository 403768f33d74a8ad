// The solver frame: which level a step reads and writes, the initial profile, the
// one-time set-up of the chosen scheme with the inlet and outlet rows, and one time step.
#pragma once
#include <cstdint>
#include "problem/parameters.h"
#include "solver/solver_state.h"

namespace ade1d {

// 1 for a positive odd n, 2 otherwise: step n reads level time_level(n), writes time_level(n + 1).
int32_t time_level(int32_t n);

// Level 1 holds c_inlet at point 1 and c_initial at points 2..ir.
void init_profile(SolverState& s, const ProblemParameters& p);

// Fixes the coefficients, their factors and the old-level weights of the scheme of
// p.method_code (2: characteristic averaging, else Crank-Nicolson) for the run; needs 2 <= ir <= 100.
void setup_scheme(SolverState& s, const ProblemParameters& p);

// Builds the right-hand side from old_level, solves, and stores the result in new_level.
// Allocates nothing; a grid outside 2..100 points is left untouched.
void advance_step(SolverState& s, const ProblemParameters& p, int32_t old_level, int32_t new_level);

}  // namespace ade1d
