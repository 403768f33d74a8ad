// The profile store and the solver's fixed storage: the concentration at two time levels,
// the tridiagonal coefficients, right-hand side and solution, and the scheme's constants.
// Vectors are numbered from 1 like the grid points; entry 0 is never used.
#pragma once
#include <array>
#include <cstdint>

#include "problem/parameters.h"

namespace ade1d {

using GridVector = std::array<float, MAX_GRID_POINTS + 1>;

struct ProfileStore {
  std::array<GridVector, 3> level{};  // level[1] and level[2]; level[0] unused
};

// What the elimination takes from the coefficients alone, formed once when they are fixed:
// the pivots, their reciprocals, and lower(I) and upper(I) times the reciprocal of pivot(I).
struct TridiagonalFactors {
  int32_t n = 0;
  GridVector pivot{};
  std::array<double, MAX_GRID_POINTS + 1> reciprocal{};
  std::array<double, MAX_GRID_POINTS + 1> lower_over_pivot{};
  std::array<double, MAX_GRID_POINTS + 1> upper_over_pivot{};
};

struct SolverState {
  ProfileStore profile;
  GridVector lower_diag{};  // row I's coefficient of the new value at point I - 1
  GridVector main_diag{};   // ... at point I
  GridVector upper_diag{};  // ... at point I + 1
  GridVector rhs{};
  GridVector solution{};
  float courant_number = 0.0f;   // velocity * dt / dx
  float reaction_number = 0.0f;  // reaction_rate * dt
  float old_weight_upstream = 0.0f;
  float old_weight_centre = 0.0f;
  float old_weight_downstream = 0.0f;
  TridiagonalFactors factors;  // of the coefficient vectors above, formed at set-up
};

}  // namespace ade1d
