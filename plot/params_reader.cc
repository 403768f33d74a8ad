/*
 * Walks PARAMETER_FILE in order: each entry's value goes through read_value into the member of p
 * that the entry points at, and take_line_value judges it before the next entry is tried. The
 * method code read on the way decides, through line_present, which later lines the file must hold.
 * The derived quantities are set once the last line is in, so after a failed diagnostic p is
 * filled in part.
 */
#include "plot/params_reader.h"

#include <string>
#include <type_traits>

#include "cli/program_files.h"
#include "io/channel_text.h"
#include "io/channel_units.h"
#include "io/free_input.h"
#include "problem/derived.h"
#include "problem/parameter_file.h"
#include "problem/time_rules.h"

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
Diagnostic read_value(LineCursor& c, T& variable, std::string_view name) {
  std::string_view line;
  for (;;) {
    if (!c.next(line)) return {{}, c.line + 1, "the file ends before the " + std::string(name)};
    const FreeValue v = [&] {
      if constexpr (std::is_same_v<T, float>) return parse_free_real(line);
      else return parse_free_integer(line);
    }();
    switch (v.outcome) {
      case FreeValue::Outcome::blank: continue;
      // The variable keeps what it held, which counts as a value read: the line is used up and the
      // caller goes on.
      case FreeValue::Outcome::null: return {};
      case FreeValue::Outcome::error:
        return {{}, c.line, "the " + std::string(name) + " cannot be read: " + quoted_text(v.text) + " " +
                                    std::string(v.error)};
      case FreeValue::Outcome::value:
        if constexpr (std::is_same_v<T, float>) variable = v.real;
        else variable = v.integer;
        return {};
    }
  }
}

// What a refused value was, in the reader's words.
std::string refusal(LineVerdict verdict) {
  switch (verdict) {
    case LineVerdict::grid_too_large:
    case LineVerdict::grid_too_small: return "the number of grid points is not 2 to " + std::to_string(MAX_GRID_POINTS);
    case LineVerdict::time_increment_not_above_0: return "the time increment is not above 0";
    case LineVerdict::too_many_steps: return "the run needs more than " + std::to_string(MAX_RUN_STEPS) + " time steps";
    // The caller deals with accepted and method_code_out_of_range itself, so neither comes here.
    default: return {};
  }
}

}  // namespace

Diagnostic read_run_parameters(std::string_view text, ProblemParameters& p, bool& restricted) {
  LineCursor c{text};
  // Both results are reset first, so a caller may reuse p for a second file and nothing of the
  // first stays.
  p = ProblemParameters{};
  restricted = false;
  for (const ParameterLine& line : PARAMETER_FILE) {
    // The output went to a file, so the plotting increment was read.
    if (!line_present(line, p.method_code, false)) continue;
    // The answer is the very next line, whatever it holds: a blank line is taken as the answer
    // here, where read_value would skip it.
    if (line.kind == ValueKind::yes_no) {
      std::string_view answer;
      if (!c.next(answer)) return {{}, c.line + 1, "the file ends before the " + std::string(line.name)};
      restricted = parse_yes(answer);
      continue;
    }
    for (;;) {
      const Diagnostic e = line.kind == ValueKind::real ? read_value(c, p.*line.real, line.name)
                                                       : read_value(c, p.*line.integer, line.name);
      if (failed(e)) return e;
      const LineVerdict verdict = take_line_value(line.id, p);
      if (verdict == LineVerdict::accepted) break;
      // An out-of-range method code goes round the loop for a further line: the codes 0, 3, 1 on
      // three lines leave 1. Other refused verdicts end the reading.
      if (verdict != LineVerdict::method_code_out_of_range) return {{}, c.line, refusal(verdict)};
    }
  }
  // These calls combine values from several lines, so they must follow the loop.
  settle_plot_increment(p, OUTPUT_FILE);
  p.print_stride = print_stride_for(restricted, p.ir);
  set_peclet_number(p);
  return {};
}

Diagnostic read_run_parameters_file(const std::string& name, ProblemParameters& p, bool& restricted) {
  std::string text;
  if (Diagnostic fault = read_input_file(name, text); failed(fault)) return fault;
  const Diagnostic e = read_run_parameters(text, p, restricted);
  if (failed(e)) return {name, e.line, "not an input parameter file of ade1d: " + e.message};
  return {};
}

}  // namespace ade1d
