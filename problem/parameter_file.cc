/*
 * Defines the parameter file as one table that serves both reading and writing. Each row ties an
 * id to a label, a value kind, a presence rule and the struct field that holds the value. The
 * writer walks the table and skips rows the run does not hold, while take_line_value checks a
 * value just stored and updates what depends on it. Values must be taken in table order, since
 * later steps use earlier fields.
 */
#include "problem/parameter_file.h"

#include <cstdio>

#include "io/free_input.h"
#include "problem/derived.h"
#include "problem/time_rules.h"

namespace ade1d {

namespace {
using P = ProblemParameters;
constexpr ParameterLine real(ParameterId id, std::string_view name, float P::*field,
                             LinePresence presence = LinePresence::always) {
  // Only the member pointer that matches the kind is set; the other stays null, so code must
  // switch on kind before using either.
  return {id, name, ValueKind::real, presence, field, nullptr};
}
constexpr ParameterLine integer(ParameterId id, std::string_view name, int32_t P::*field) {
  return {id, name, ValueKind::integer, LinePresence::always, nullptr, field};
}
}  // namespace

// Row order must match the ParameterId values, because parameter_line uses the id as an index. The
// method code also has to precede the rows whose presence depends on it.
const std::array<ParameterLine, PARAMETER_LINES> PARAMETER_FILE = {{
    real(ParameterId::c_inlet, "inlet concentration", &P::c_inlet),
    real(ParameterId::c_initial, "initial concentration", &P::c_initial),
    integer(ParameterId::ir, "number of grid points", &P::ir),
    real(ParameterId::dt, "time increment", &P::dt),
    real(ParameterId::time_max, "finish time", &P::time_max),
    real(ParameterId::reaction_rate, "reaction rate constant", &P::reaction_rate),
    real(ParameterId::dispersion, "dispersion coefficient", &P::dispersion),
    integer(ParameterId::method_code, "method code", &P::method_code),
    real(ParameterId::velocity, "velocity", &P::velocity, LinePresence::method_1_only),
    real(ParameterId::gcn_theta, "weighting parameter", &P::gcn_theta, LinePresence::method_1_only),
    real(ParameterId::print_increment, "printing increment", &P::print_increment),
    real(ParameterId::plot_increment, "plotting increment", &P::plot_increment, LinePresence::not_console_output),
    {ParameterId::restricted_answer, "restricted-printing answer", ValueKind::yes_no, LinePresence::always},
}};

// Tries more digits until the file's own number parser gives the same float back: 0.25f fails as
// "0.2" and stops at "0.25". Nine significant digits are enough for any finite float, so the loop
// needs no fallback.
std::string real_value_text(float value) {
  char text[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    const FreeValue read = parse_free_real(text);
    if (read.outcome == FreeValue::Outcome::value && read.real == value) break;
  }
  return text;
}

std::string parameter_value_text(const ParameterLine& line, const ProblemParameters& p, bool restricted) {
  switch (line.kind) {
    case ValueKind::real: return real_value_text(p.*line.real);
    case ValueKind::integer: return std::to_string(p.*line.integer);
    case ValueKind::yes_no: return restricted ? "y" : "n";
  }
  return {};
}

std::string parameter_file_text(const ProblemParameters& p, bool restricted, bool console_output) {
  std::string text;
  for (const ParameterLine& line : PARAMETER_FILE) {
    // Method 2 with console output drops velocity, weighting parameter and plotting increment,
    // leaving 10 of the 13 lines.
    if (line_present(line, p.method_code, console_output)) text += parameter_value_text(line, p, restricted) + "\n";
  }
  return text;
}

const ParameterLine& parameter_line(ParameterId id) { return PARAMETER_FILE[static_cast<std::size_t>(id)]; }

bool line_present(const ParameterLine& line, int32_t method_code, bool console_output) {
  switch (line.presence) {
    case LinePresence::always: return true;
    case LinePresence::method_1_only: return method_code == 1;
    case LinePresence::not_console_output: return !console_output;
  }
  return true;
}

// The value is already in p when it is judged, so a refused one stays there until another read
// replaces it.
LineVerdict take_line_value(ParameterId id, ProblemParameters& p) {
  switch (id) {
    case ParameterId::ir:
      // Tested first so that a failed fit below can only mean too few points: 101 is too large, 1
      // too small.
      if (p.ir > MAX_GRID_POINTS) return LineVerdict::grid_too_large;
      if (!grid_size_fits(p.ir)) return LineVerdict::grid_too_small;
      break;
    case ParameterId::dt:
      if (!time_increment_valid(p.dt)) return LineVerdict::time_increment_not_above_0;
      break;
    case ParameterId::time_max:
      // Relies on dt having been accepted on an earlier line.
      if (run_exceeds_step_cap(p.dt, p.time_max)) return LineVerdict::too_many_steps;
      break;
    case ParameterId::dispersion:
      // Dispersion is the last operand to arrive; ir and dt are already in place.
      set_grid_quantities(p);
      break;
    case ParameterId::method_code:
      if (!method_code_valid(p.method_code)) return LineVerdict::method_code_out_of_range;
      // Method 2 has no velocity line, so the field is filled here from the dx stored at the
      // dispersion line: ir 11 and dt 0.05 give 2.
      if (p.method_code == 2) set_method2_velocity(p);
      break;
    case ParameterId::gcn_theta:
      // A theta outside 0..1 is still accepted here, and its counterpart follows it.
      p.one_minus_theta = gcn_weights(p.gcn_theta).one_minus_theta;
      break;
    default:
      break;
  }
  return LineVerdict::accepted;
}

}  // namespace ade1d
