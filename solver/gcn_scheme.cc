/*
 * Builds method 1's tridiagonal rows and interior right-hand side in the shared SolverState. The
 * old-level weights must be stored before the right-hand side is formed from them. Rows 1 and ir
 * get their triple here but no right-hand side.
 */
#include "solver/gcn_scheme.h"

#include "solver/stencil.h"

namespace ade1d {

void gcn_old_weights(SolverState& s, const ProblemParameters& p) {
  const double d = p.disp_number;
  const double cr = s.courant_number;
  const double k = s.reaction_number;
  const double one_minus_theta = p.one_minus_theta;
  // With D = 0.25, Cr = 1, K = 0 and one_minus_theta = 0.5 the weights are 0.375, 0.75 and -0.125;
  // at one_minus_theta = 0 they are 0, 1 and 0.
  s.old_weight_upstream = static_cast<float>((d + cr * 0.5) * one_minus_theta);
  s.old_weight_centre = static_cast<float>(1.0 - ((d * 2.0 + k) * one_minus_theta));
  s.old_weight_downstream = static_cast<float>((d - cr * 0.5) * one_minus_theta);
}

void gcn_row_triple(SolverState& s, const ProblemParameters& p) {
  const double d = p.disp_number;
  const double cr = s.courant_number;
  const double k = s.reaction_number;
  const double theta = p.gcn_theta;
  // The three sums are stored floats before theta weights them.
  const float s1 = static_cast<float>(cr * 0.5 - d);
  const float s2 = static_cast<float>(d * 2.0 + k);
  const float s3 = static_cast<float>(cr * 0.5 + d);
  set_row_triple(s, p.ir, static_cast<float>(-(double{s3} * theta)), static_cast<float>(double{s2} * theta + 1.0),
                 static_cast<float>(double{s1} * theta));
}

void gcn_interior_rhs(SolverState& s, int32_t ir, int32_t old_level) {
  const GridVector& old = s.profile.level[old_level];
  for (int32_t i = 2; i <= ir - 1; ++i) {
    // The centre term goes last here, unlike in the characteristic scheme; reordering a rounded
    // sum can change its last bit.
    s.rhs[i] = weighted_old_sum(s.old_weight_upstream, old[i - 1], s.old_weight_downstream, old[i + 1],
                                s.old_weight_centre, old[i]);
  }
}

}  // namespace ade1d
