/*
 * Fills the coefficients and right-hand side of a tridiagonal system held in the shared
 * SolverState. The interior right-hand side reads the stored old-level weights, so those must be
 * computed first. Row 2's triple has to be written after the general one, which covers row 2 as
 * well, and before row 2's right-hand side, which reads it back.
 */
#include "solver/characteristic_scheme.h"

#include "solver/stencil.h"

namespace ade1d {

// Cr, P and D are taken as computed, not as the 1, 1/D and 1/P they stand for: the
// rounding they carry stays in the coefficients.

void characteristic_old_weights(SolverState& s, const ProblemParameters& p) {
  const double peclet = p.peclet_number;
  const double cr = s.courant_number;
  const double k = s.reaction_number;
  // With P = 4, Cr = 1 and K = 0.2 the three weights come to 0.25, 1.4 and 0.15.
  s.old_weight_upstream = static_cast<float>(1.0 / peclet);
  s.old_weight_centre = static_cast<float>(((cr - 2.0 / peclet) - k * 0.5) + 1.0);
  // Built on the stored upstream weight.
  s.old_weight_downstream = static_cast<float>(((1.0 - cr) + double{s.old_weight_upstream}) - k * 0.5);
}

void characteristic_row_triple(SolverState& s, const ProblemParameters& p) {
  const double peclet = p.peclet_number;
  const double cr = s.courant_number;
  const double k = s.reaction_number;
  const float r = static_cast<float>(1.0 / peclet);
  const float h = static_cast<float>(k * 0.5);
  set_row_triple(s, p.ir, static_cast<float>(-double{r} + double{h}),
                 static_cast<float>(((k * 0.5 + 2.0 / peclet) + cr) + 1.0), static_cast<float>((1.0 - cr) - double{r}));
}

void characteristic_row2_triple(SolverState& s, const ProblemParameters& p) {
  const double d = p.disp_number;
  const double cr = s.courant_number;
  const double k = s.reaction_number;
  s.lower_diag[2] = static_cast<float>(-((d + cr * 0.5) * 0.5));
  s.main_diag[2] = static_cast<float>((d * 2.0 + k) * 0.5 + 1.0);
  s.upper_diag[2] = static_cast<float>(-((d - cr * 0.5) * 0.5));
}

void characteristic_interior_rhs(SolverState& s, int32_t ir, int32_t old_level) {
  const GridVector& old = s.profile.level[old_level];
  // Starts at 3 because old[i - 2] must not go below point 1; with ir = 2 or 3 no row is written.
  for (int32_t i = 3; i <= ir - 1; ++i) {
    s.rhs[i] = weighted_old_sum(s.old_weight_upstream, old[i - 2], s.old_weight_centre, old[i - 1],
                                s.old_weight_downstream, old[i]);
  }
}

void characteristic_row2_rhs(SolverState& s, int32_t old_level) {
  const GridVector& old = s.profile.level[old_level];
  // 2 - main is 1 - (2D + K) / 2, the old side's centre weight. With D = 0.25, Cr = 1 and K = 0
  // the old values weigh 0.375, 0.75 and -0.125.
  s.rhs[2] = static_cast<float>(((2.0 - double{s.main_diag[2]}) * double{old[2]} +
                                 (-(double{s.lower_diag[2]} * double{old[1]}))) -
                                double{s.upper_diag[2]} * double{old[3]});
}

}  // namespace ade1d
