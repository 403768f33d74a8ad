// STUB: replaced by the tridiagonal solver.
#include "solver/tridiagonal.h"
void solve_tridiagonal(int32_t, const GridVector&, const GridVector&, const GridVector&, const GridVector&, GridVector&) {}
