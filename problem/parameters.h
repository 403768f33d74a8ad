// ProblemParameters: the values of one run as read in the parameter dialog, and the
// quantities derived from them. One instance for the whole run; every field starts at 0.
#pragma once
#include <cstdint>

namespace ade1d {

// The grid holds at most this many points; a larger grid size is refused.
constexpr int MAX_GRID_POINTS = 100;

struct ProblemParameters {
  float c_inlet = 0.0f;          // concentration held at grid point 1
  float c_initial = 0.0f;        // initial concentration at points 2..ir
  int32_t ir = 0;                // number of grid points, 2..100
  float dt = 0.0f;               // time increment
  float time_max = 0.0f;         // finish time
  float reaction_rate = 0.0f;    // first-order reaction rate constant
  float dispersion = 0.0f;       // dispersion coefficient
  int32_t method_code = 0;       // 1 = Generalized Crank-Nicolson, 2 = characteristic averaging
  float velocity = 0.0f;         // read (method 1) or dx / dt (method 2)
  float gcn_theta = 0.0f;        // weight of the new time level (method 1)
  float print_increment = 0.0f;  // time between printed profiles
  float plot_increment = 0.0f;   // shown in the report only
  float dx = 0.0f;               // 1 / (ir - 1)
  float half_dt = 0.0f;          // 0.5 * dt, the tolerance of the print schedule
  float disp_number = 0.0f;      // dispersion * dt / (dx * dx)
  float one_minus_theta = 0.0f;  // 1 - gcn_theta (method 1)
  float peclet_number = 0.0f;    // velocity * dx / dispersion
  int32_t print_stride = 0;      // spacing of the printed grid points, at least 1
};

}  // namespace ade1d
