#include "fit/run_file.h"

#include <algorithm>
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
// The grid Peclet number up to which Crank-Nicolson neither oscillates nor smears much.
constexpr double GRID_PECLET = 2.0;
// The grid Peclet number sought first: at 2 the front of a breakthrough curve is still a few
// hundredths off (numerical dispersion), at 1 about a hundredth.
constexpr double FINE_PECLET = 1.0;
// Crank-Nicolson's Courant number at most: at 1 its error in time at the front reaches a
// few hundredths of the inlet value, at a quarter it is below the grid's.
constexpr float COURANT = 0.25f;

// The column to run and its points, in the data's units, by the rules of the header.
struct ChosenGrid {
  int points = 0;
  double length = 0.0;
  int observation_cell = 0;  // the deepest observation at length * cell / (points - 1)
  int method_code = 1;
};

// The shortest column not above `most` whose grid of n points has xd on a point: the
// point ceil((n - 1) xd / most), the column xd (n - 1) over it; the whole column when xd
// is at the inlet.
ChosenGrid through(double most, double xd, int n) {
  if (!(xd > 0.0)) return {n, most, 0, 1};
  const int cell = std::clamp(static_cast<int>(std::ceil((n - 1) * (xd / most) - 1e-9)), 1, n - 1);
  return {n, xd * (n - 1) / cell, cell, 1};
}

ChosenGrid choose_grid(double column, double xd, double v, double D, int least_points) {
  const int n = MAX_GRID_POINTS;
  for (const double target : {FINE_PECLET, GRID_PECLET}) {
    const double widest = v > 0.0 ? target * D / v : INFINITY;  // dx at the target
    for (int m = least_points; m <= n; ++m) {
      if (column / (m - 1) <= widest) return through(column, xd, m);
    }
    if (xd <= (n - 1) * widest) return through((n - 1) * widest, xd, n);
  }
  return {n, xd, n - 1, 2};
}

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
// Courant number at or below COURANT; as a decimal value, which the file writes.
double time_increment(double bound, float velocity, float dx) {
  double power = std::pow(10.0, std::ceil(std::log10(bound)));
  for (int i = 0; i < 400; ++i, power /= 10.0) {
    for (const double m : {1.0, 0.5, 0.2}) {
      const double dt = power * m;
      if (double{stored(dt)} <= bound && courant_number(velocity, stored(dt), dx) <= COURANT) return dt;
    }
  }
  return bound;
}

// What the file says of a line after the dialog's name of its value; with a retardation
// factor the rates are over R.
std::string note(ParameterId id, float courant, int method_code, bool retarded) {
  char text[64];
  switch (id) {
    case ParameterId::dt:
      std::snprintf(text, sizeof text, " dt (Courant number %.3g)", static_cast<double>(courant));
      return text;
    case ParameterId::time_max: return ": the last observation";
    case ParameterId::reaction_rate: return retarded ? " k / R" : " k";
    case ParameterId::dispersion: return retarded ? " D / (R L^2)" : " D / L^2";
    case ParameterId::method_code:
      return method_code == 1 ? ": Generalized Crank-Nicolson" : ": Characteristic Averaging (dt = dx / v)";
    case ParameterId::velocity: return retarded ? " v / (R L)" : " v / L";
    case ParameterId::gcn_theta: return ": Crank-Nicolson";
    case ParameterId::restricted_answer: return ": no";
    default: return "";
  }
}

// One line: the value, blanks to column 15 (one at least), the value's name and its note.
std::string line(const std::string& value, const ParameterLine& row, float courant, int method_code, bool retarded) {
  std::string s = value;
  s.resize(std::max<std::size_t>(s.size() + 1, 14), ' ');
  return s + std::string(row.name) + note(row.id, courant, method_code, retarded) + "\n";
}

std::string grid_summary(const RunGrid& g, double xd, bool flux_averaged) {
  char text[320];
  std::snprintf(text, sizeof text, "%d points over a column of %.6g (x = %.6g at point %d)", g.points, g.length, xd,
                g.observation_point);
  std::string s = text;
  std::snprintf(text, sizeof text, ", grid Peclet number %.3g, Courant number %.3g, ", static_cast<double>(g.grid_peclet),
                static_cast<double>(g.courant));
  s += text;
  s += g.method_code == 1 ? "Crank-Nicolson"
                          : "the characteristic method: 100 points cannot bring the grid Peclet number to 2, "
                            "where Crank-Nicolson would oscillate at the front";
  // The same transport: only what is read off the column differs, except at an outlet.
  if (flux_averaged) {
    s += "; ade1d shows resident concentrations, which differ from the flux-averaged ones fitted by (D / v) dc/dx, "
         "except at the outlet of a finite column";
  }
  return s;
}

}  // namespace

std::string run_file_refusal(const FitSetup& s) {
  const ColumnModel& m = s.model;
  if (m.pulse) return "ade1d holds the inlet for the whole run: a pulse cannot be run; leave out --params-out";
  const std::string equation = "ade1d solves the equilibrium equation with a concentration inlet and a constant inlet value: ";
  if (m.kind == TransportModel::nonequilibrium) {
    return equation + "the nonequilibrium model cannot be run; leave out --params-out";
  }
  if (m.inlet_type == InletType::flux) return equation + "a flux inlet cannot be run; leave out --params-out";
  if (!(m.history.empty() || (m.history.size() == 1 && m.history.front().time == 0.0))) {
    return equation + "an inlet history other than a step from t = 0 cannot be run; leave out --params-out";
  }
  if (is_fitted(s, Parameter::lag) || s.values.lag != 0.0) {
    return "ade1d starts its clock at the injection: a lag cannot be run; leave out --params-out";
  }
  return "";
}

Diagnostic run_parameter_file(const RunFileRequest& r, std::string& text, RunGrid* chosen) {
  const double xd = std::isfinite(r.deepest) ? r.deepest : r.model.length;
  const double column = r.model.semi_infinite ? std::max(r.model.length, xd) : r.model.length;
  // R dc/dt = D d2c/dx2 - v dc/dx - k c is ade1d's equation with v / R, D / R and k / R.
  const double R = r.values.R;
  const bool retarded = R != 1.0;
  const double v = r.values.v / R, D = r.values.D / R, k = r.values.k / R;
  // A history of one level from t = 0 is a step of that many times the inlet value.
  const double inlet_value = r.values.inlet * (r.model.history.empty() ? 1.0 : r.model.history.front().level);
  const ChosenGrid g = choose_grid(column, xd, v, D, std::max(r.points, 2));
  // The unit column of ade1d: v / L and D / L^2; time, k and the concentrations as they are.
  const double length = g.length;
  float inlet = 0, initial = 0, rate = 0, dispersion = 0, velocity = 0, finish = 0;
  Diagnostic fault;
  if (!as_float(inlet_value, "inlet concentration", inlet, fault) ||
      !as_float(r.values.initial, "initial concentration", initial, fault) ||
      !as_float(k, retarded ? "reaction rate k / R" : "reaction rate", rate, fault) ||
      !as_float(D / (length * length), retarded ? "dispersion coefficient D / (R L^2)" : "dispersion coefficient D / L^2",
                dispersion, fault) ||
      !as_float(v / length, retarded ? "velocity v / (R L)" : "velocity v / L", velocity, fault) ||
      !as_float(r.finish_time, "finish time", finish, fault)) {
    return fault;
  }
  if (!(finish > 0.0f)) return {"", 0, "the observations end at t = 0: a run needs a finish time above 0"};
  ProblemParameters grid;
  grid.ir = g.points;
  set_grid_quantities(grid);
  const double courant_bound = velocity > 0.0f ? double{grid.dx} / double{velocity} : INFINITY;
  // The characteristic method: the dt that moves the flow one interval, to the run's velocity
  // dx / dt within the rounding of dt.
  const double decimal_dt =
      g.method_code == 2
          ? double{stored(courant_bound)}
          : time_increment(std::min(COURANT * courant_bound, double{finish} / LEAST_STEPS), velocity, grid.dx);
  const float dt = stored(decimal_dt);
  if (!time_increment_valid(dt) || run_exceeds_step_cap(dt, finish)) {
    return {"", 0, "a run to t = " + real_value_text(finish) + " would take more steps than ade1d counts"};
  }
  // A whole number of steps, as a decimal: 30 steps of 0.02 print every 0.6.
  const double steps = last_step_of_run(dt, finish);
  const float print = stored(decimal_dt * std::max(1.0, std::round(steps / BLOCKS)));
  ProblemParameters p{.c_inlet = inlet, .c_initial = initial, .ir = g.points, .dt = dt, .time_max = finish,
                      .reaction_rate = rate, .dispersion = dispersion, .method_code = g.method_code,
                      .velocity = velocity, .gcn_theta = 0.5f, .print_increment = print, .plot_increment = print};
  set_grid_quantities(p);
  if (g.method_code == 2) set_method2_velocity(p);
  set_peclet_number(p);
  const float courant = courant_number(p.velocity, dt, grid.dx);
  // Written for output to a file, so the plotting increment is there; no restricted printing.
  text.clear();
  for (const ParameterLine& row : PARAMETER_FILE) {
    if (!line_present(row, p.method_code, false)) continue;
    text += line(parameter_value_text(row, p, false), row, courant, g.method_code, retarded);
  }
  if (chosen != nullptr) {
    *chosen = {g.points, g.length, g.observation_cell + 1, p.peclet_number, courant, g.method_code, ""};
    chosen->summary = grid_summary(*chosen, xd, r.model.observed == ObservedConcentration::flux_averaged);
  }
  return {};
}

}  // namespace ade1d
