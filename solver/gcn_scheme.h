// The Generalized Crank-Nicolson scheme (method 1): the new level weighted by gcn_theta and
// the old by one_minus_theta, central differences for advection and dispersion, the reaction
// weighted alike. Row I is centred on point I.
#pragma once
#include <cstdint>
#include "problem/parameters.h"
#include "solver/solver_state.h"

namespace ade1d {

// The old-level weights from disp_number, courant_number, reaction_number and one_minus_theta.
void gcn_old_weights(SolverState& s, const ProblemParameters& p);

// The row triple -(s3 * theta), s2 * theta + 1, s1 * theta in rows 1..ir.
void gcn_row_triple(SolverState& s, const ProblemParameters& p);

// rhs(I) for I = 2..ir - 1 from level old_level.
void gcn_interior_rhs(SolverState& s, int32_t ir, int32_t old_level);

}  // namespace ade1d
