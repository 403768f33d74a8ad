// Pieces both schemes share: a row triple set in every row, and a right-hand-side entry
// as the sum of three weighted old values, formed in double and rounded once to float.
#pragma once
#include <cstdint>
#include "solver/solver_state.h"

namespace ade1d {

// (w1 * a + w2 * b) + w3 * c, in that order of evaluation.
inline float weighted_old_sum(float w1, float a, float w2, float b, float w3, float c) {
  return static_cast<float>((double{w1} * double{a} + double{w2} * double{b}) + double{w3} * double{c});
}

// Stores the same lower, main and upper coefficient in rows 1..ir.
inline void set_row_triple(SolverState& s, int32_t ir, float lower, float main, float upper) {
  for (int32_t i = 1; i <= ir; ++i) {
    s.lower_diag[i] = lower;
    s.main_diag[i] = main;
    s.upper_diag[i] = upper;
  }
}

}  // namespace ade1d
