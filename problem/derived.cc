/*
 * Computes the run's derived numbers and its yes/no checks from the parameters already read. The
 * setters build on each other through the parameter struct: the grid quantities store dx, which
 * the method 2 velocity needs, and the Peclet number needs a settled velocity.
 */
#include "problem/derived.h"

#include <algorithm>

#include "io/channel_units.h"

namespace ade1d {

namespace {
// Widening to double makes every product of two stored floats exact, so the one rounding
// that matters is the one to float when the quantity is stored.
double wide(float v) { return static_cast<double>(v); }
float stored(double v) { return static_cast<float>(v); }
}  // namespace

bool grid_size_fits(int32_t ir) { return ir >= 2 && ir <= MAX_GRID_POINTS; }

bool time_increment_valid(float dt) { return dt > 0.0f; }

bool method_code_valid(int32_t method_code) { return method_code >= 1 && method_code <= 2; }

void set_grid_quantities(ProblemParameters& p) {
  const int32_t intervals = p.ir - 1;  // exact: ir is at most 100
  // Stored before disp_number, which reads the rounded dx back: with ir 4, dt 0.1 and dispersion 1
  // that gives 0.899999976f, not 0.900000036f.
  p.dx = stored(1.0 / static_cast<double>(intervals));
  p.half_dt = stored(0.5 * wide(p.dt));
  p.disp_number = stored((wide(p.dispersion) * wide(p.dt)) / (wide(p.dx) * wide(p.dx)));
}

// With ir 4, three times the stored 0.333333343f is just above 1, hence the cap.
double grid_position(int32_t point, float dx) { return std::min(1.0, (point - 1) * wide(dx)); }

// Theta is not clamped: -0.25 gives an old-level weight of 1.25.
GcnWeights gcn_weights(float gcn_theta) { return {gcn_theta, stored(1.0 - wide(gcn_theta))}; }

bool gcn_theta_outside_range(float gcn_theta) { return gcn_theta < 0.0f || gcn_theta > 1.0f; }

bool gcn_unstable(float disp_number, float gcn_theta) { return disp_number > 0.5f && gcn_theta < 0.5f; }

void set_method2_velocity(ProblemParameters& p) { p.velocity = stored(wide(p.dx) / wide(p.dt)); }

void settle_plot_increment(ProblemParameters& p, int32_t out_unit) {
  if (out_unit == CONSOLE_OUT) {
    // Replaces whatever the field held, as console runs have no plotting-increment line.
    p.plot_increment = stored(2.0 * wide(p.time_max));
    return;
  }
  if (p.plot_increment < p.dt) p.plot_increment = p.dt;
}

void set_peclet_number(ProblemParameters& p) {
  p.peclet_number = stored((wide(p.velocity) * wide(p.dx)) / wide(p.dispersion));
}

float courant_number(float velocity, float dt, float dx) { return stored((wide(velocity) * wide(dt)) / wide(dx)); }

float reaction_number(float reaction_rate, float dt) { return stored(wide(reaction_rate) * wide(dt)); }

int32_t print_stride_for(bool restricted, int32_t ir) {
  if (!restricted) return 1;
  // Integer division: below 20 points the stride is 1, as without restriction.
  const int32_t tenth = ir / 10;
  return tenth < 1 ? 1 : tenth;
}

}  // namespace ade1d
