#include "plot/params_reader.h"

#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include "io/channel_text.h"
#include "io/free_input.h"
#include "problem/derived.h"

namespace ade1d {

namespace {

// The parameter file's lines, cut as ade1d itself reads a file.
struct LineCursor {
  std::string_view text;
  std::size_t pos = 0;
  int line = 0;  // of the last line taken
  bool next(std::string_view& out) {
    if (!next_line(text, pos, true, out)) return false;
    ++line;
    return true;
  }
};

// One free-form read: lines are taken until one holds a value or a null value.
template <typename T>
ReadError read_value(LineCursor& c, T& variable, std::string_view name) {
  std::string_view line;
  for (;;) {
    if (!c.next(line)) return {c.line + 1, "the file ends before the " + std::string(name)};
    const FreeValue v = [&] {
      if constexpr (std::is_same_v<T, float>) return parse_free_real(line);
      else return parse_free_integer(line);
    }();
    switch (v.outcome) {
      case FreeValue::Outcome::blank: continue;
      case FreeValue::Outcome::null: return {};
      case FreeValue::Outcome::error:
        return {c.line, "the " + std::string(name) + " cannot be read: " + std::string(v.error)};
      case FreeValue::Outcome::value:
        if constexpr (std::is_same_v<T, float>) variable = v.real;
        else variable = v.integer;
        return {};
    }
  }
}

}  // namespace

ReadError read_run_parameters(std::string_view text, ProblemParameters& p, bool& restricted) {
  LineCursor c{text};
  p = ProblemParameters{};
  if (ReadError e = read_value(c, p.c_inlet, "inlet concentration"); e.line) return e;
  if (ReadError e = read_value(c, p.c_initial, "initial concentration"); e.line) return e;
  if (ReadError e = read_value(c, p.ir, "number of grid points"); e.line) return e;
  if (p.ir < 2 || p.ir > 100) return {c.line, "the number of grid points is not 2 to 100"};
  if (ReadError e = read_value(c, p.dt, "time increment"); e.line) return e;
  if (!(p.dt > 0.0f)) return {c.line, "the time increment is not above 0"};
  if (ReadError e = read_value(c, p.time_max, "finish time"); e.line) return e;
  if (ReadError e = read_value(c, p.reaction_rate, "reaction rate"); e.line) return e;
  if (ReadError e = read_value(c, p.dispersion, "dispersion coefficient"); e.line) return e;
  set_grid_quantities(p);
  do {
    if (ReadError e = read_value(c, p.method_code, "method code"); e.line) return e;
  } while (p.method_code < 1 || p.method_code > 2);
  if (p.method_code == 1) {
    if (ReadError e = read_value(c, p.velocity, "velocity"); e.line) return e;
    if (ReadError e = read_value(c, p.gcn_theta, "weighting parameter"); e.line) return e;
    // The run's check also writes its messages; here only the value is wanted.
    p.one_minus_theta = static_cast<float>(1.0 - double{p.gcn_theta});
  } else {
    set_method2_velocity(p);
  }
  if (ReadError e = read_value(c, p.print_increment, "printing increment"); e.line) return e;
  // The output went to a file, so the plotting increment was read.
  if (ReadError e = read_value(c, p.plot_increment, "plotting increment"); e.line) return e;
  settle_plot_increment(p, 8);
  std::string_view answer;
  if (!c.next(answer)) return {c.line + 1, "the file ends before the restricted-printing answer"};
  restricted = !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
  set_peclet_number(p);
  return {};
}

ReadError check_against_report(const ProblemParameters& p, bool restricted, const RunOutput& out) {
  const bool gcn_message = p.method_code == 1 && (p.gcn_theta < 0.0f || p.gcn_theta > 1.0f);
  if (gcn_message != out.gcn_message) {
    return {1, gcn_message ? "the parameter file's weighting parameter would have written the GCN message"
                           : "the GCN message does not follow from the parameter file"};
  }
  if (restricted != out.restricted) {
    return {out.report_line, restricted ? "the parameter file asks for restricted printing"
                                        : "the parameter file does not ask for restricted printing"};
  }
  const int first_report_line = out.report_line;
  const std::array<float, REPORT_LINES> values = {p.c_inlet,         p.c_initial,     p.dx,
                                                  0.0f,              p.dt,            p.time_max,
                                                  p.reaction_rate,   p.dispersion,    p.velocity,
                                                  p.print_increment, p.plot_increment, p.peclet_number};
  for (int i = 0; i < REPORT_LINES; ++i) {
    std::string field;
    if (i == REPORT_IR_LINE) {
      render_integer(field, REPORT_FIELDS[i], p.ir);
    } else {
      render_real(field, REPORT_FIELDS[i], values[static_cast<std::size_t>(i)]);
    }
    if (field != out.report_fields[static_cast<std::size_t>(i)]) {
      std::string label(REPORT_LABELS[static_cast<std::size_t>(i)]);
      while (!label.empty() && (label.back() == ' ' || label.back() == '=')) label.pop_back();
      return {first_report_line + i, "the parameter file gives" + label + " =" + field + ", the output" +
                                         out.report_fields[static_cast<std::size_t>(i)]};
    }
  }
  return {};
}

}  // namespace ade1d
