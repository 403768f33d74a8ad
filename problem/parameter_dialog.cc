#include "problem/parameter_dialog.h"

#include <string>
#include <string_view>

#include "io/channels.h"
#include "io/free_input.h"
#include "io/record_format.h"
#include "problem/derived.h"
#include "problem/report.h"

namespace ade1d {

namespace {

bool console_input(const RunChannels& channels) { return channels.in_unit == 5; }

// A file for results on the console holds no plotting increment, so with results elsewhere
// its restricted-printing answer is read as the plotting increment and its end comes early.
ValueLabel after_print_increment(std::string_view name, const RunChannels& channels) {
  if (channels.out_unit == 6) return {name};
  return {name, "a parameter file written for results on the console, without the plotting-increment line"};
}

// A prompt shows only when the values are typed; a parameter file holds no prompts.
void prompt(const RunChannels& channels, const RecordFormat& format) {
  if (console_input(channels)) write_formatted(6, format);
}
void prompt(const RunChannels& channels, std::string_view text) {
  if (console_input(channels)) write_free_text(6, text);
}

// A refused value: typed, its prompt comes again (the caller reads once more); from a
// parameter file, no later line can mend it and the run ends.
void refuse(const RunChannels& channels, std::string_view message) {
  write_free_text(7, message);
  if (!console_input(channels)) stop_refused();
}

void read_grid_size(ProblemParameters& p, const RunChannels& channels) {
  static const RecordFormat p3 =
      parse_format(R"(" Enter the number of grid points", /, " The number must be less than 100  ")");
  for (;;) {
    prompt(channels, p3);
    read_free_value(channels.in_unit, p.ir, {"number of grid points"});
    if (p.ir > MAX_GRID_POINTS) {
      if (console_input(channels)) continue;  // typed: asked again without a word
      refuse(channels, "The number of grid points exceeds 100");
    } else if (p.ir < 2) {
      refuse(channels, "The number of grid points must be at least 2");  // dx needs two points
    } else {
      return;
    }
  }
}

void read_time_increment(ProblemParameters& p, const RunChannels& channels) {
  for (;;) {
    prompt(channels, "Enter the time increment (delta t)  ");
    read_free_value(channels.in_unit, p.dt, {"time increment"});
    if (p.dt > 0.0f) return;
    refuse(channels, "The time increment must be greater than 0");  // time would never reach time_max
  }
}

// The step counter is a 32-bit integer; a run whose last step it cannot count is refused.
void check_step_count(const ProblemParameters& p) {
  if (static_cast<double>(p.time_max) / static_cast<double>(p.dt) > 2147483647.0) {
    write_free_text(7, "The run needs more than 2147483647 time steps");
    stop_refused();
  }
}

// The menu follows a wrong code on file input too, so the console shows what was expected;
// a run without the dialog names the line of the wrong code, and offers no menu.
void read_method_code(ProblemParameters& p, const RunChannels& channels) {
  static const RecordFormat p8 = parse_format(
      R"(" 1 = Generalized Crank Nicholson Method", /, " 2 = Characteristic Averaging Mehtod", /)");
  prompt(channels, p8);
  read_free_value(channels.in_unit, p.method_code, {"method code"});
  while (p.method_code < 1 || p.method_code > 2) {
    write_free_text(7, "Method code out of range");
    if (run_has_dialog()) write_formatted(7, p8);
    read_free_value(channels.in_unit, p.method_code, {"method code"});
  }
}

void read_gcn_values(ProblemParameters& p, const RunChannels& channels) {
  static const RecordFormat p10 =
      parse_format(R"~(" Enter the Generalized Crank Nicholson Parameter", /, " ( 0 to 1 )", /)~");
  prompt(channels, "Enter the velocity  ");
  read_free_value(channels.in_unit, p.velocity, {"velocity"});
  prompt(channels, p10);
  read_free_value(channels.in_unit, p.gcn_theta, {"weighting parameter"});
  check_gcn_theta(p, channels.out_unit);
}

}  // namespace

void read_grid_values(ProblemParameters& p, const RunChannels& channels) {
  static const RecordFormat p1 = parse_format(R"(" Enter the inlet boundry value ")");
  static const RecordFormat p2 = parse_format(R"(" Enter the intial condition ")");
  prompt(channels, p1);
  read_free_value(channels.in_unit, p.c_inlet, {"inlet concentration"});
  prompt(channels, p2);
  read_free_value(channels.in_unit, p.c_initial, {"initial concentration"});
  read_grid_size(p, channels);
}

void read_method_values(ProblemParameters& p, const RunChannels& channels) {
  read_time_increment(p, channels);
  prompt(channels, "Enter the finish time (time max)  ");
  read_free_value(channels.in_unit, p.time_max, {"finish time"});
  check_step_count(p);
  prompt(channels, "Enter the reaction rate constant   ");
  read_free_value(channels.in_unit, p.reaction_rate, {"reaction rate constant"});
  prompt(channels, "Enter the dispersion coefficient   ");
  read_free_value(channels.in_unit, p.dispersion, {"dispersion coefficient"});
  set_grid_quantities(p);
  read_method_code(p, channels);
  if (p.method_code == 1) {
    read_gcn_values(p, channels);
  } else {
    set_method2_velocity(p);
  }
}

void read_increments(ProblemParameters& p, const RunChannels& channels) {
  prompt(channels, "Enter the time printing increment   ");
  read_free_value(channels.in_unit, p.print_increment, {"printing increment"});
  // Console output has no plotting increment to read: the parameter file holds none.
  if (channels.out_unit != 6) {
    prompt(channels, "Enter the time plotting increment   ");
    read_free_value(channels.in_unit, p.plot_increment, after_print_increment("plotting increment", channels));
  }
  settle_plot_increment(p, channels.out_unit);
}

void warn_of_unread_lines(const RunChannels& channels) {
  if (channels.in_unit != 4) return;
  const int64_t unread = next_filled_line(4);
  if (unread == 0) return;
  std::string warning = "line " + std::to_string(unread) + ": not read, nor any line after it";
  if (channels.out_unit == 6) {
    warning += "; likely cause: a parameter file written for results in a file or on the printer, "
               "its plotting increment read as the restricted-printing answer";
  }
  write_warning(warning);
}

void read_restriction_and_report(ProblemParameters& p, const RunChannels& channels) {
  static const RecordFormat p13 =
      parse_format(R"(" Do you want me to restrict the spatial ", " printing (y or n)  ")");
  prompt(channels, p13);
  const bool restricted = read_yes(channels.in_unit, after_print_increment("restricted-printing answer", channels));
  apply_restriction(p, restricted, channels.out_unit);
  set_peclet_number(p);
  write_parameter_report(p, channels.out_unit);
}

}  // namespace ade1d
