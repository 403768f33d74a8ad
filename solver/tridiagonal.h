// Solves a tridiagonal system of order n <= 100 by elimination without pivoting.
// Vectors are numbered from 1; lower(1) and upper(n) are never read; inputs stay unchanged.
// A run's coefficients never change, so they can be factored once and each step solved faster.
#pragma once
#include <cstdint>
#include "solver/solver_state.h"

namespace ade1d {

// The reference solve: three divisions per row.
void solve_tridiagonal(int32_t n, const GridVector& lower_diag, const GridVector& main_diag,
                       const GridVector& upper_diag, const GridVector& rhs, GridVector& solution);

// Forms the factors of the coefficients; call again whenever one of them changes.
void factor_tridiagonal(int32_t n, const GridVector& lower_diag, const GridVector& main_diag,
                        const GridVector& upper_diag, TridiagonalFactors& factors);

// The same bits as solve_tridiagonal with the coefficients that factors were formed from
// (a NaN may differ in sign).
void solve_factored(const TridiagonalFactors& factors, const GridVector& lower_diag, const GridVector& upper_diag,
                    const GridVector& rhs, GridVector& solution);

}  // namespace ade1d
