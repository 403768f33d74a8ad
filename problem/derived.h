// The quantities derived from the parameters read, and the rules of the run's checks,
// without messages: the dialog and the report write what the checks find. Each quantity is
// formed in double from the stored 32-bit operands, in the order of its brackets, and
// rounded once to 32 bits when stored.
#pragma once
#include <cstdint>
#include "problem/parameters.h"

namespace ade1d {

// A grid the frame can hold: 2..MAX_GRID_POINTS points (dx needs two).
bool grid_size_fits(int32_t ir);
// A time increment that lets time reach time_max: above 0.
bool time_increment_valid(float dt);
// A method code of a scheme: 1 or 2.
bool method_code_valid(int32_t method_code);

// dx = 1 / (ir - 1), half_dt = 0.5 * dt, disp_number = (dispersion * dt) / (dx * dx),
// with the stored dx; needs ir >= 2.
void set_grid_quantities(ProblemParameters& p);

// The position of grid point I on the unit column: (I - 1) * dx in double, with the stored
// dx, and at most 1, where (ir - 1) * dx comes out above it.
double grid_position(int32_t point, float dx);

// The weights of method 1's two levels: gcn_theta on the new, 1 - gcn_theta on the old.
struct GcnWeights {
  float theta = 0.0f;
  float one_minus_theta = 0.0f;
};
GcnWeights gcn_weights(float gcn_theta);

// The GCN parameter is meant to lie in 0..1; 0 and 1 themselves pass.
bool gcn_theta_outside_range(float gcn_theta);
// An explicit-leaning weight with a dispersion number above one half lets errors grow:
// disp_number > 0.5 and gcn_theta < 0.5, both strict.
bool gcn_unstable(float disp_number, float gcn_theta);

// Method 2: velocity = dx / dt, with the stored dx.
void set_method2_velocity(ProblemParameters& p);

// Console output (out_unit 6): plot_increment = 2 * time_max. Otherwise the value read,
// raised to dt when smaller.
void settle_plot_increment(ProblemParameters& p, int32_t out_unit);

// peclet_number = (velocity * dx) / dispersion: Inf, or NaN for a zero velocity too,
// when the dispersion is 0.
void set_peclet_number(ProblemParameters& p);

// The solver's dimensionless numbers, fixed at set-up: the Courant number
// (velocity * dt) / dx and the reaction number reaction_rate * dt.
float courant_number(float velocity, float dt, float dx);
float reaction_number(float reaction_rate, float dt);

// The spacing of the printed grid points: ir / 10 with restricted printing (at least 1:
// below 10 points the tenth of the grid is 0), else 1.
//   ir 25 -> 2    ir 100 -> 10    ir 19 -> 1    ir 5 -> 1
int32_t print_stride_for(bool restricted, int32_t ir);

}  // namespace ade1d
