// The characteristic averaging scheme (method 2): with velocity = dx / dt the flow moves one
// grid interval a step, so interior row I ties the new values around point I to the old values
// around point I - 1; row 2, which would need a point 0, is a Crank-Nicolson row instead.
#pragma once
#include <cstdint>
#include "problem/parameters.h"
#include "solver/solver_state.h"

namespace ade1d {

// The old-level weights from peclet_number, courant_number and reaction_number.
void characteristic_old_weights(SolverState& s, const ProblemParameters& p);

// The characteristic row triple in rows 1..ir.
void characteristic_row_triple(SolverState& s, const ProblemParameters& p);

// Row 2's own triple: the Crank-Nicolson row with the weighting fixed at 1/2.
void characteristic_row2_triple(SolverState& s, const ProblemParameters& p);

// rhs(I) for I = 3..ir - 1 from level old_level.
void characteristic_interior_rhs(SolverState& s, int32_t ir, int32_t old_level);

// rhs(2) from level old_level and row 2's triple; needs ir >= 3.
void characteristic_row2_rhs(SolverState& s, int32_t old_level);

}  // namespace ade1d
