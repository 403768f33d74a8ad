// The quantities derived from the parameters read, and the two checks of the weighting
// parameter. Each quantity is formed in double from the stored 32-bit operands, in the
// order of its brackets, and rounded once to 32 bits when stored.
#pragma once
#include <cstdint>
#include "problem/parameters.h"

namespace ade1d {

// dx = 1 / (ir - 1), half_dt = 0.5 * dt, disp_number = (dispersion * dt) / (dx * dx),
// with the stored dx; needs ir >= 2.
void set_grid_quantities(ProblemParameters& p);

// Method 1: the GCN-parameter message on out_unit when gcn_theta lies outside 0..1,
// one_minus_theta = 1 - gcn_theta, then the stability warning on channel 7 (the console) when
// disp_number > 0.5 and gcn_theta < 0.5. Nothing is read again.
void check_gcn_theta(ProblemParameters& p, int32_t out_unit);

// Method 2: velocity = dx / dt, with the stored dx.
void set_method2_velocity(ProblemParameters& p);

// Console output (out_unit 6): plot_increment = 2 * time_max. Otherwise the value read,
// raised to dt when smaller.
void settle_plot_increment(ProblemParameters& p, int32_t out_unit);

// peclet_number = (velocity * dx) / dispersion: Inf, or NaN for a zero velocity too,
// when the dispersion is 0.
void set_peclet_number(ProblemParameters& p);

}  // namespace ade1d
