#include "solver/tridiagonal.h"

#include <bit>
#include <cmath>

namespace ade1d {

namespace {
// The elimination's work vectors, kept for the whole run so a solve allocates nothing.
GridVector pivot;
GridVector reduced_rhs;

int32_t bounded(int32_t n) { return n > MAX_GRID_POINTS ? MAX_GRID_POINTS : n; }

// The values the reference solve stores, from the stored floats in double.
float pivot_of(float main, float upper_above, float lower, float pivot_above) {
  return static_cast<float>(double{main} - (double{upper_above} * double{lower}) / double{pivot_above});
}
float reduced_rhs_of(float rhs, float lower, float reduced_above, float pivot) {
  return static_cast<float>((double{rhs} - double{lower} * double{reduced_above}) / double{pivot});
}
float solution_of(float reduced, float upper, float solution_below, float pivot) {
  return static_cast<float>(double{reduced} - (double{upper} * double{solution_below}) / double{pivot});
}

// True when every real within bound of y rounds to one float, zero's sign included; that
// float is then float(y). False for a NaN or an infinite bound, and for a bound of 0.
bool rounds_alike(double y, double bound) {
  return bound > 0.0 && std::bit_cast<uint32_t>(static_cast<float>(y - bound)) ==
                            std::bit_cast<uint32_t>(static_cast<float>(y + bound));
}
}  // namespace

void solve_tridiagonal(int32_t n, const GridVector& lower_diag, const GridVector& main_diag,
                       const GridVector& upper_diag, const GridVector& rhs, GridVector& solution) {
  n = bounded(n);
  // The reduced right-hand side is kept divided by its pivot, upper_diag is not.
  pivot[1] = main_diag[1];
  reduced_rhs[1] = static_cast<float>(double{rhs[1]} / double{pivot[1]});
  for (int32_t j = 2; j <= n; ++j) {
    pivot[j] = pivot_of(main_diag[j], upper_diag[j - 1], lower_diag[j], pivot[j - 1]);
    reduced_rhs[j] = reduced_rhs_of(rhs[j], lower_diag[j], reduced_rhs[j - 1], pivot[j]);
  }
  if (n < 1) return;
  solution[n] = reduced_rhs[n];
  for (int32_t k = n - 1; k >= 1; --k) solution[k] = solution_of(reduced_rhs[k], upper_diag[k], solution[k + 1], pivot[k]);
}

void factor_tridiagonal(int32_t n, const GridVector& lower_diag, const GridVector& main_diag,
                        const GridVector& upper_diag, TridiagonalFactors& factors) {
  n = bounded(n);
  factors.n = n;
  factors.pivot[1] = main_diag[1];
  for (int32_t j = 2; j <= n; ++j) {
    factors.pivot[j] = pivot_of(main_diag[j], upper_diag[j - 1], lower_diag[j], factors.pivot[j - 1]);
  }
  for (int32_t j = 1; j <= n; ++j) {
    factors.reciprocal[j] = 1.0 / double{factors.pivot[j]};
    factors.lower_over_pivot[j] = double{lower_diag[j]} * factors.reciprocal[j];
    factors.upper_over_pivot[j] = double{upper_diag[j]} * factors.reciprocal[j];
  }
}

// Why the multiplications give the bits of the divisions. Every rounding to double is at
// most u = 2^-53 relative, and a product of two floats is exact in double.
// Elimination: the reference stores float(t), t = (rhs - lower * r) / pivot with two
// roundings. Here y = rhs * R - L * r with R = 1 / pivot and L = lower * R: each of the two
// terms carries at most three roundings and the difference one more, so with
// M = |rhs * R| + |L * r| and w the exact quotient, |y - w| <= 3.001 u M + 1.001 u |y| and
// |t - w| <= 2.002 u |w|: |y - t| <= 3.01 u (M + |y|).
// Back substitution: the reference stores float(z), z = reduced - (upper * s) / pivot; here
// y = reduced - U * s with U = upper * R. U * s is within 3.001 u of the exact quotient and the
// reference's quotient within u, and the two differences add a rounding each: with
// M = |U * s|, |y - z| <= 4.01 u (M + |y|).
// With bound = 8 u (M + |y|), y - bound and y + bound, even after their own rounding, enclose
// t (or z). When they round to the same float bits, rounding, being monotonic, gives those
// bits for everything between, t included, and float(y) is the reference's value. Otherwise
// the row is done by the reference's own division: near a float rounding boundary (about one
// row in ten million), and for every NaN, infinity or zero, whose bound is NaN, infinite or
// zero. A zero, infinite or NaN pivot makes R infinite, zero or NaN, and the row's products
// with it; such a row takes the division, or, when the carried term is zero, the exact path.
void solve_factored(const TridiagonalFactors& factors, const GridVector& lower_diag, const GridVector& upper_diag,
                    const GridVector& rhs, GridVector& solution) {
  constexpr double eight_u = 0x1p-50;
  const int32_t n = factors.n;
  reduced_rhs[1] = static_cast<float>(double{rhs[1]} / double{factors.pivot[1]});
  double reduced_above = reduced_rhs[1];
  for (int32_t j = 2; j <= n; ++j) {
    const double scaled_rhs = double{rhs[j]} * factors.reciprocal[j];
    const double carried = factors.lower_over_pivot[j] * reduced_above;
    const double y = scaled_rhs - carried;
    float reduced = static_cast<float>(y);
    const double bound = eight_u * ((std::abs(scaled_rhs) + std::abs(carried)) + std::abs(y));
    if (!rounds_alike(y, bound)) [[unlikely]] {
      reduced = reduced_rhs_of(rhs[j], lower_diag[j], reduced_rhs[j - 1], factors.pivot[j]);
    }
    reduced_rhs[j] = reduced;
    reduced_above = reduced;
  }
  if (n < 1) return;
  solution[n] = reduced_rhs[n];
  double below = solution[n];
  for (int32_t k = n - 1; k >= 1; --k) {
    const double carried = factors.upper_over_pivot[k] * below;
    const double y = double{reduced_rhs[k]} - carried;
    float value = static_cast<float>(y);
    // A zero carried term is exact: (upper * s) / pivot is then the same signed zero, as zero
    // times anything finite takes the sign of the product of the signs.
    if (carried != 0.0) {
      const double bound = eight_u * (std::abs(carried) + std::abs(y));
      if (!rounds_alike(y, bound)) [[unlikely]] {
        value = solution_of(reduced_rhs[k], upper_diag[k], solution[k + 1], factors.pivot[k]);
      }
    }
    solution[k] = value;
    below = value;
  }
}

}  // namespace ade1d
