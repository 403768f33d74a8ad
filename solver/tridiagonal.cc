#include "solver/tridiagonal.h"

namespace {
// The elimination's work vectors, kept for the whole run so a solve allocates nothing.
GridVector pivot;
GridVector reduced_rhs;
}  // namespace

void solve_tridiagonal(int32_t n, const GridVector& lower_diag, const GridVector& main_diag,
                       const GridVector& upper_diag, const GridVector& rhs, GridVector& solution) {
  if (n > MAX_GRID_POINTS) n = MAX_GRID_POINTS;
  // Each value is formed in double from the stored floats and rounded once when stored;
  // the reduced right-hand side is kept divided by its pivot, upper_diag is not.
  pivot[1] = main_diag[1];
  reduced_rhs[1] = static_cast<float>(double{rhs[1]} / double{pivot[1]});
  for (int32_t j = 2; j <= n; ++j) {
    pivot[j] = static_cast<float>(double{main_diag[j]} -
                                  (double{upper_diag[j - 1]} * double{lower_diag[j]}) / double{pivot[j - 1]});
    reduced_rhs[j] = static_cast<float>((double{rhs[j]} - double{lower_diag[j]} * double{reduced_rhs[j - 1]}) /
                                        double{pivot[j]});
  }
  if (n < 1) return;
  solution[n] = reduced_rhs[n];
  for (int32_t k = n - 1; k >= 1; --k) {
    solution[k] = static_cast<float>(double{reduced_rhs[k]} -
                                     (double{upper_diag[k]} * double{solution[k + 1]}) / double{pivot[k]});
  }
}
