// Solves a tridiagonal system of order n <= 100 by elimination without pivoting.
// Vectors are numbered from 1; lower(1) and upper(n) are never read; inputs stay unchanged.
#pragma once
#include <cstdint>
#include "solver/solver_state.h"

void solve_tridiagonal(int32_t n, const GridVector& lower_diag, const GridVector& main_diag,
                       const GridVector& upper_diag, const GridVector& rhs, GridVector& solution);
