#include "solver/solver_frame.h"

#include "problem/derived.h"
#include "solver/characteristic_scheme.h"
#include "solver/gcn_scheme.h"
#include "solver/stencil.h"
#include "solver/tridiagonal.h"

namespace ade1d {

namespace {
// The frame needs an inlet and an outlet row inside the fixed storage; outside that a
// call leaves the store alone rather than write past it.
bool frame_fits(int32_t ir) { return grid_size_fits(ir); }
}  // namespace

int32_t time_level(int32_t n) {
  // n / 2 in double keeps the half of every odd 32-bit n; the fraction left over is
  // 0.5 for a positive odd n, 0 for an even one and -0.5 for a negative odd one.
  const double q = static_cast<double>(n) / 2.0;
  const int32_t m = n / 2;
  return q - static_cast<double>(m) > 0.1 ? 1 : 2;
}

void init_profile(SolverState& s, const ProblemParameters& p) {
  GridVector& first = s.profile.level[time_level(1)];
  const int32_t last = p.ir < MAX_GRID_POINTS ? p.ir : MAX_GRID_POINTS;
  for (int32_t i = 2; i <= last; ++i) first[i] = p.c_initial;
  first[1] = p.c_inlet;
}

void setup_scheme(SolverState& s, const ProblemParameters& p) {
  if (!frame_fits(p.ir)) return;
  const int32_t ir = p.ir;
  s.courant_number = courant_number(p.velocity, p.dt, p.dx);
  s.reaction_number = reaction_number(p.reaction_rate, p.dt);
  const bool characteristic = p.method_code == 2;
  if (characteristic) {
    characteristic_old_weights(s, p);
    characteristic_row_triple(s, p);
  } else {
    gcn_old_weights(s, p);
    gcn_row_triple(s, p);
  }
  // Inlet row: 1 x new(1) = c_inlet holds the inlet value fixed.
  s.main_diag[1] = 1.0f;
  s.upper_diag[1] = 0.0f;
  if (characteristic) characteristic_row2_triple(s, p);
  // Outlet row: the point beyond the outlet mirrors point ir - 1 (zero gradient), so its
  // coefficient folds onto point ir - 1.
  s.lower_diag[ir] = static_cast<float>(double{s.upper_diag[ir]} + double{s.lower_diag[ir]});
  // The coefficients are fixed from here on, so the pivots are formed once for the run.
  factor_tridiagonal(ir, s.lower_diag, s.main_diag, s.upper_diag, s.factors);
}

void advance_step(SolverState& s, const ProblemParameters& p, int32_t old_level, int32_t new_level) {
  if (!frame_fits(p.ir)) return;
  const int32_t ir = p.ir;
  const GridVector& old = s.profile.level[old_level];
  const bool characteristic = p.method_code == 2;
  if (characteristic) {
    characteristic_interior_rhs(s, ir, old_level);
  } else {
    gcn_interior_rhs(s, ir, old_level);
  }
  s.rhs[1] = p.c_inlet;
  if (characteristic && ir >= 3) characteristic_row2_rhs(s, old_level);
  // The mirrored old value at ir + 1 is old(ir - 1): it carries both side weights.
  s.rhs[ir] = weighted_old_sum(s.old_weight_upstream, old[ir - 1], s.old_weight_downstream, old[ir - 1],
                               s.old_weight_centre, old[ir]);
  // Bit for bit solve_tridiagonal(ir, lower_diag, main_diag, upper_diag, rhs, solution).
  solve_factored(s.factors, s.lower_diag, s.upper_diag, s.rhs, s.solution);
  GridVector& next = s.profile.level[new_level];
  for (int32_t i = 1; i <= ir; ++i) next[i] = s.solution[i];
}

}  // namespace ade1d
