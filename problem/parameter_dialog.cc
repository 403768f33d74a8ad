#include "problem/parameter_dialog.h"

#include <string>
#include <string_view>

#include "io/channels.h"
#include "io/free_input.h"
#include "io/record_format.h"
#include "problem/derived.h"
#include "problem/parameter_file.h"
#include "problem/report.h"
#include "problem/time_rules.h"

namespace ade1d {

namespace {

bool console_input(const RunChannels& channels) { return channels.in_unit == CONSOLE_IN; }

// A file for results on the console holds no plotting increment, so with results elsewhere
// its restricted-printing answer is read as the plotting increment and its end comes early.
ValueLabel label_of(const ParameterLine& line, const RunChannels& channels) {
  const bool after_print_increment =
      line.id == ParameterId::plot_increment || line.id == ParameterId::restricted_answer;
  if (!after_print_increment || channels.out_unit == CONSOLE_OUT) return {line.name};
  return {line.name, "a parameter file written for results on the console, without the plotting-increment line"};
}

// The prompt of each line, shown only when the values are typed; a parameter file holds
// no prompts. A notation in quotes is a formatted write, other texts are free-form.
void prompt(const RunChannels& channels, ParameterId id) {
  static const RecordFormat p1 = parse_format(R"(" Enter the inlet boundry value ")");
  static const RecordFormat p2 = parse_format(R"(" Enter the intial condition ")");
  static const RecordFormat p3 =
      parse_format(R"(" Enter the number of grid points", /, " The number must be less than 100  ")");
  static const RecordFormat p8 = parse_format(
      R"(" 1 = Generalized Crank Nicholson Method", /, " 2 = Characteristic Averaging Mehtod", /)");
  static const RecordFormat p10 =
      parse_format(R"~(" Enter the Generalized Crank Nicholson Parameter", /, " ( 0 to 1 )", /)~");
  static const RecordFormat p13 =
      parse_format(R"(" Do you want me to restrict the spatial ", " printing (y or n)  ")");
  if (!console_input(channels)) return;
  switch (id) {
    case ParameterId::c_inlet: return write_formatted(CONSOLE_OUT, p1);
    case ParameterId::c_initial: return write_formatted(CONSOLE_OUT, p2);
    case ParameterId::ir: return write_formatted(CONSOLE_OUT, p3);
    case ParameterId::dt: return write_free_text(CONSOLE_OUT, "Enter the time increment (delta t)  ");
    case ParameterId::time_max: return write_free_text(CONSOLE_OUT, "Enter the finish time (time max)  ");
    case ParameterId::reaction_rate: return write_free_text(CONSOLE_OUT, "Enter the reaction rate constant   ");
    case ParameterId::dispersion: return write_free_text(CONSOLE_OUT, "Enter the dispersion coefficient   ");
    case ParameterId::method_code: return write_formatted(CONSOLE_OUT, p8);
    case ParameterId::velocity: return write_free_text(CONSOLE_OUT, "Enter the velocity  ");
    case ParameterId::gcn_theta: return write_formatted(CONSOLE_OUT, p10);
    case ParameterId::print_increment: return write_free_text(CONSOLE_OUT, "Enter the time printing increment   ");
    case ParameterId::plot_increment: return write_free_text(CONSOLE_OUT, "Enter the time plotting increment   ");
    case ParameterId::restricted_answer: return write_formatted(CONSOLE_OUT, p13);
  }
}

// A refused value: typed, its prompt comes again (the caller reads once more); from a
// parameter file, no later line can mend it and the run ends.
void refuse(const RunChannels& channels, std::string_view message) {
  write_free_text(MESSAGES, message);
  if (!console_input(channels)) stop_refused();
}

enum class Next { done, ask_again, read_again };

// The messages of a verdict and what the dialog does next.
Next answer_verdict(LineVerdict verdict, const RunChannels& channels) {
  switch (verdict) {
    case LineVerdict::accepted: return Next::done;
    case LineVerdict::grid_too_large:
      if (console_input(channels)) return Next::ask_again;  // typed: asked again without a word
      refuse(channels, verdict_message(verdict));
      return Next::ask_again;
    case LineVerdict::grid_too_small:
    case LineVerdict::time_increment_not_above_0:  // time would never reach time_max
      refuse(channels, verdict_message(verdict));
      return Next::ask_again;
    case LineVerdict::too_many_steps:
      write_free_text(MESSAGES, verdict_message(verdict));
      stop_refused();
    case LineVerdict::method_code_out_of_range: {
      // The menu follows a wrong code on file input too, so the console shows what was
      // expected; a run without the dialog names the line of the wrong code, and offers no menu.
      static const RecordFormat p8 = parse_format(
          R"(" 1 = Generalized Crank Nicholson Method", /, " 2 = Characteristic Averaging Mehtod", /)");
      write_free_text(MESSAGES, verdict_message(verdict));
      if (run_has_dialog()) write_formatted(MESSAGES, p8);
      return Next::read_again;
    }
  }
  return Next::done;
}

// Method 1's checks after its weighting parameter: the GCN-parameter message on out_unit,
// then the stability warning on the console.
void check_gcn_values(const ProblemParameters& p, const RunChannels& channels) {
  static const RecordFormat unstable = parse_format(R"(" Warning the problem is unstable ")");
  if (gcn_theta_outside_range(p.gcn_theta)) write_gcn_message(channels.out_unit);
  if (gcn_unstable(p.disp_number, p.gcn_theta)) write_formatted(MESSAGES, unstable);
}

// One line of the table: its prompt, the read, and the read again while the run refuses it.
// Returns the answer of a yes/no line.
bool read_line(const ParameterLine& line, ProblemParameters& p, const RunChannels& channels) {
  const ValueLabel label = label_of(line, channels);
  Next next = Next::ask_again;
  while (next != Next::done) {
    if (next == Next::ask_again) prompt(channels, line.id);
    switch (line.kind) {
      case ValueKind::real: read_free_value(channels.in_unit, p.*line.real, label); break;
      case ValueKind::integer: read_free_value(channels.in_unit, p.*line.integer, label); break;
      case ValueKind::yes_no: return read_yes(channels.in_unit, label);
    }
    next = answer_verdict(take_line_value(line.id, p), channels);
  }
  if (line.id == ParameterId::gcn_theta) check_gcn_values(p, channels);
  return false;
}

// The lines from first to last of the table, each that the run's method and output hold.
bool read_lines(ParameterId first, ParameterId last, ProblemParameters& p, const RunChannels& channels) {
  bool answer = false;
  for (auto i = static_cast<std::size_t>(first); i <= static_cast<std::size_t>(last); ++i) {
    const ParameterLine& line = PARAMETER_FILE[i];
    if (line_present(line, p.method_code, channels.out_unit == CONSOLE_OUT)) answer = read_line(line, p, channels);
  }
  return answer;
}

}  // namespace

std::string verdict_message(LineVerdict verdict) {
  switch (verdict) {
    case LineVerdict::accepted: return {};
    case LineVerdict::grid_too_large: return "The number of grid points exceeds " + std::to_string(MAX_GRID_POINTS);
    case LineVerdict::grid_too_small: return "The number of grid points must be at least 2";
    case LineVerdict::time_increment_not_above_0: return "The time increment must be greater than 0";
    // The step counter is a 32-bit integer; a run whose last step it cannot count is refused.
    case LineVerdict::too_many_steps: return "The run needs more than " + std::to_string(MAX_RUN_STEPS) + " time steps";
    case LineVerdict::method_code_out_of_range: return "Method code out of range";
  }
  return {};
}

void read_grid_values(ProblemParameters& p, const RunChannels& channels) {
  read_lines(ParameterId::c_inlet, ParameterId::ir, p, channels);
}

void read_method_values(ProblemParameters& p, const RunChannels& channels) {
  read_lines(ParameterId::dt, ParameterId::gcn_theta, p, channels);
}

void read_increments(ProblemParameters& p, const RunChannels& channels) {
  read_lines(ParameterId::print_increment, ParameterId::plot_increment, p, channels);
  settle_plot_increment(p, channels.out_unit);
}

void warn_of_unread_lines(const RunChannels& channels) {
  if (channels.in_unit != INPUT_FILE) return;
  const int64_t unread = next_filled_line(INPUT_FILE);
  if (unread == 0) return;
  std::string warning = "not read, nor any line after it";
  if (channels.out_unit == CONSOLE_OUT) {
    warning += "; likely cause: a parameter file written for results in a file or on the printer, "
               "its plotting increment read as the restricted-printing answer";
  }
  write_warning(unread, warning);
}

void read_restriction_and_report(ProblemParameters& p, const RunChannels& channels) {
  const bool restricted = read_lines(ParameterId::restricted_answer, ParameterId::restricted_answer, p, channels);
  p.print_stride = print_stride_for(restricted, p.ir);
  if (restricted) write_restriction_notice(channels.out_unit);
  set_peclet_number(p);
  write_parameter_report(p, channels.out_unit);
}

}  // namespace ade1d
