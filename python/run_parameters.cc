/*
 * Turns values given line by line into a run's parameters, and a run's parameters back into given
 * values or file text. take_values walks PARAMETER_FILE in order, stores each value in RunValues,
 * has it judged, and stops at the first refusal; the derived quantities follow once the loop is
 * through. given_values takes the same walk the other way, so what it returns can be handed to
 * take_values again. The order of the walk matters, as later lines depend on the method code and
 * the printing increment stored before them.
 */
#include "python/run_parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "io/channel_units.h"
#include "io/free_input.h"
#include "problem/derived.h"
#include "problem/parameter_dialog.h"

namespace ade1d {

namespace {

// Indexed by ParameterId, so the order must follow that enumeration. An entry left out at the end
// would be a null pointer, which the callers turn into a std::string.
constexpr std::array<const char*, PARAMETER_LINES> NAMES = {
    "c_inlet",  "c_initial", "ir",        "dt",
    "time_max", "reaction_rate", "dispersion", "method_code",
    "velocity", "gcn_theta", "print_increment", "plot_increment",
    "restricted",
};

// The weighting parameter of a run that names none: Crank-Nicolson's.
constexpr double CRANK_NICOLSON = 0.5;

std::string decimal(double value) {
  char text[32];
  // Nine significant digits tell any two floats apart. The longest text, such as -1.23456789e-308,
  // is well within the 32 characters.
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// A real as the run stores it: rounded once to single precision. A value no parameter file
// can hold (NaN, or beyond the float range) is refused as the file's reader refuses its text.
std::string take_real(const ParameterLine& line, double given, float& stored) {
  // The test is on the rounded value: 1e39 is finite as a double but not as a float.
  stored = static_cast<float>(given);
  if (std::isfinite(stored)) return {};
  const std::string text = decimal(given);
  // The text goes through the file's reader just to get its words for the refusal; a text it does
  // not call an error gets the general words.
  const FreeValue read = parse_free_real(text);
  const std::string_view why = read.outcome == FreeValue::Outcome::error ? read.error : "is not a real number";
  return std::string(value_name(line.id)) + " = " + text + " " + std::string(why);
}

// An integer beyond 32 bits is beyond every bound the run sets, and refused as the bound's
// end it passes would be.
int32_t clamped(int64_t value) {
  // Clamped before the cast, so that 5000000000 becomes 2147483647 and not a wrapped 705032704,
  // which could look like an ordinary value.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::string refused(const ParameterLine& line, const GivenValue& g, LineVerdict verdict) {
  // Shows the number as the caller gave it, not as rounded or clamped in p.
  const std::string value = line.kind == ValueKind::real ? decimal(g.real) : std::to_string(g.integer);
  return std::string(value_name(line.id)) + " = " + value + ": " + verdict_message(verdict);
}

}  // namespace

const char* value_name(ParameterId id) { return NAMES[static_cast<std::size_t>(id)]; }

std::string take_values(const GivenValues& given, RunValues& v) {
  // Starts from defaults, so nothing of an earlier run remains. After a refusal v holds just the
  // lines taken before it, so it is of use only when the returned message is empty.
  v = RunValues{};
  ProblemParameters& p = v.p;
  for (const ParameterLine& line : PARAMETER_FILE) {
    GivenValue g = given[static_cast<std::size_t>(line.id)];
    const std::string name = value_name(line.id);
    if (!line_present(line, p.method_code, false)) {
      if (g.given) return name + ": method " + std::to_string(p.method_code) + " reads no " + std::string(line.name);
      continue;
    }
    if (!g.given && line.id == ParameterId::gcn_theta) g = {true, CRANK_NICOLSON, 0};
    // The printing increment is already stored here, as its line comes earlier in the table.
    if (!g.given && line.id == ParameterId::plot_increment) g = {true, double{p.print_increment}, 0};
    if (!g.given && line.id == ParameterId::restricted_answer) g = {true, 0.0, 0};
    if (!g.given) {
      const std::string who = line.presence == LinePresence::method_1_only ? "method 1" : "the run";
      return name + ": " + who + " needs the " + std::string(line.name);
    }
    switch (line.kind) {
      case ValueKind::real:
        if (std::string fault = take_real(line, g.real, p.*line.real); !fault.empty()) return fault;
        break;
      case ValueKind::integer: p.*line.integer = clamped(g.integer); break;
      case ValueKind::yes_no: v.restricted = g.integer != 0; break;
    }
    // The verdict is reached from p, so the value must be stored before this call.
    if (const LineVerdict verdict = take_line_value(line.id, p); verdict != LineVerdict::accepted) {
      return refused(line, g, verdict);
    }
  }
  // These need the whole set of values: the stride, for one, depends on both the restriction
  // answer and ir.
  settle_plot_increment(p, OUTPUT_FILE);
  p.print_stride = print_stride_for(v.restricted, p.ir);
  set_peclet_number(p);
  return {};
}

GivenValues given_values(const RunValues& v) {
  GivenValues given{};
  for (const ParameterLine& line : PARAMETER_FILE) {
    // A line the method does not read stays not given, since take_values would refuse it.
    if (!line_present(line, v.p.method_code, false)) continue;
    GivenValue& g = given[static_cast<std::size_t>(line.id)];
    g.given = true;
    switch (line.kind) {
      case ValueKind::real: g.real = v.p.*line.real; break;
      case ValueKind::integer: g.integer = v.p.*line.integer; break;
      case ValueKind::yes_no: g.integer = v.restricted ? 1 : 0; break;
    }
  }
  return given;
}

// A field that the file text leaves out cannot make two runs differ.
bool same_values(const RunValues& a, const RunValues& b) { return parameter_text(a) == parameter_text(b); }

std::string parameter_text(const RunValues& v) { return parameter_file_text(v.p, v.restricted, false); }

}  // namespace ade1d
