#include "fit/run_file.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "problem/derived.h"
#include "problem/parameter_file.h"
#include "problem/time_rules.h"

namespace ade1d {

namespace {

// A run has at least this many steps, and about this many printed blocks.
constexpr double LEAST_STEPS = 10.0;
constexpr double BLOCKS = 20.0;

float stored(double v) { return static_cast<float>(v); }

// A value as a normal 32-bit float, or false with the fault: ade1d computes with nothing else.
bool as_float(double value, const char* what, float& out, Diagnostic& fault) {
  out = stored(value);
  if (std::isfinite(out) && (out == 0.0f) == (value == 0.0) && (value == 0.0 || std::fabs(out) >= FLT_MIN)) return true;
  char text[160];
  std::snprintf(text, sizeof text, "the %s %.6g is outside the range of ade1d's 32-bit values", what, value);
  fault = {"", 0, text};
  return false;
}

// The largest 1, 2 or 5 times a power of ten not above bound whose stored value keeps the
// Courant number at or below 1; as a decimal value, which the file writes.
double time_increment(double bound, float velocity, float dx) {
  double power = std::pow(10.0, std::ceil(std::log10(bound)));
  for (int i = 0; i < 400; ++i, power /= 10.0) {
    for (const double m : {1.0, 0.5, 0.2}) {
      const double dt = power * m;
      if (double{stored(dt)} <= bound && courant_number(velocity, stored(dt), dx) <= 1.0f) return dt;
    }
  }
  return bound;
}

// What the file says of a line after the dialog's name of its value.
std::string note(ParameterId id, float courant) {
  char text[64];
  switch (id) {
    case ParameterId::dt:
      std::snprintf(text, sizeof text, " dt (Courant number %.3g)", static_cast<double>(courant));
      return text;
    case ParameterId::time_max: return ": the last observation";
    case ParameterId::reaction_rate: return " k";
    case ParameterId::dispersion: return " D / L^2";
    case ParameterId::method_code: return ": Generalized Crank-Nicolson";
    case ParameterId::velocity: return " v / L";
    case ParameterId::gcn_theta: return ": Crank-Nicolson";
    case ParameterId::restricted_answer: return ": no";
    default: return "";
  }
}

// One line: the value, blanks to column 15 (one at least), the value's name and its note.
std::string line(const std::string& value, const ParameterLine& row, float courant) {
  std::string s = value;
  s.resize(std::max<std::size_t>(s.size() + 1, 14), ' ');
  return s + std::string(row.name) + note(row.id, courant) + "\n";
}

}  // namespace

Diagnostic run_parameter_file(const RunFileRequest& r, std::string& text) {
  // The unit column of ade1d: v / L and D / L^2; time, k and the concentrations as they are.
  const double length = r.model.length;
  float inlet = 0, initial = 0, rate = 0, dispersion = 0, velocity = 0, finish = 0;
  Diagnostic fault;
  if (!as_float(r.values.inlet, "inlet concentration", inlet, fault) ||
      !as_float(r.values.initial, "initial concentration", initial, fault) ||
      !as_float(r.values.k, "reaction rate", rate, fault) ||
      !as_float(r.values.D / (length * length), "dispersion coefficient D / L^2", dispersion, fault) ||
      !as_float(r.values.v / length, "velocity v / L", velocity, fault) ||
      !as_float(r.finish_time, "finish time", finish, fault)) {
    return fault;
  }
  if (!(finish > 0.0f)) return {"", 0, "the observations end at t = 0: a run needs a finish time above 0"};
  ProblemParameters grid;
  grid.ir = r.points;
  set_grid_quantities(grid);
  const double courant_bound = velocity > 0.0f ? double{grid.dx} / double{velocity} : INFINITY;
  const double decimal_dt = time_increment(std::min(courant_bound, double{finish} / LEAST_STEPS), velocity, grid.dx);
  const float dt = stored(decimal_dt);
  if (!time_increment_valid(dt) || run_exceeds_step_cap(dt, finish)) {
    return {"", 0, "a run to t = " + real_value_text(finish) + " would take more steps than ade1d counts"};
  }
  // A whole number of steps, as a decimal: 30 steps of 0.02 print every 0.6.
  const double steps = last_step_of_run(dt, finish);
  const float print = stored(decimal_dt * std::max(1.0, std::round(steps / BLOCKS)));
  const ProblemParameters p{.c_inlet = inlet, .c_initial = initial, .ir = r.points, .dt = dt, .time_max = finish,
                            .reaction_rate = rate, .dispersion = dispersion, .method_code = 1, .velocity = velocity,
                            .gcn_theta = 0.5f, .print_increment = print, .plot_increment = print};
  const float courant = courant_number(velocity, dt, grid.dx);
  // Written for output to a file, so the plotting increment is there; no restricted printing.
  text.clear();
  for (const ParameterLine& row : PARAMETER_FILE) {
    if (!line_present(row, p.method_code, false)) continue;
    text += line(parameter_value_text(row, p, false), row, courant);
  }
  return {};
}

}  // namespace ade1d
