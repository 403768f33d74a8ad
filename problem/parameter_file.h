// The lines of the input parameter file, one value each in the dialog's order: what each
// holds, how it is read, when it is there, and what the run makes of a value read. The
// dialog reads by this table, ade1d-plot reads a run's file with it and ade1d-fit writes
// one from it. Rules only: the messages are the readers' own.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "problem/parameters.h"

namespace ade1d {

enum class ParameterId {
  c_inlet, c_initial, ir, dt, time_max, reaction_rate, dispersion, method_code, velocity, gcn_theta,
  print_increment, plot_increment, restricted_answer,
};

// real and integer: one free-form read; yes_no: the first character of the line, "y" or
// "Y" for yes, anything else (an empty line too) for no.
enum class ValueKind { real, integer, yes_no };

enum class LinePresence {
  always,
  method_1_only,       // velocity and gcn_theta: method 2 reads neither
  not_console_output,  // the plotting increment: results on the console have none
};

struct ParameterLine {
  ParameterId id;
  std::string_view name;  // as the dialog's messages name the value: "dispersion coefficient"
  ValueKind kind;
  LinePresence presence;
  float ProblemParameters::*real = nullptr;       // the field of a real value
  int32_t ProblemParameters::*integer = nullptr;  // the field of an integer value
};

constexpr int PARAMETER_LINES = 13;

// In file order. A method code other than 1 or 2 is followed by a further method-code line.
extern const std::array<ParameterLine, PARAMETER_LINES> PARAMETER_FILE;

const ParameterLine& parameter_line(ParameterId id);

// Whether the line is in the file of a run with this method code and output.
bool line_present(const ParameterLine& line, int32_t method_code, bool console_output);

// A real value as the file writes it: the fewest significant digits (up to 9) that the
// free-form reader turns back into the same float.
//   0.1f -> "0.1"    0.123456789f -> "0.123456791"    1e-05f -> "1e-05"    2.0f -> "2"
std::string real_value_text(float value);

// The value of a line as the file writes it: a real by real_value_text, an integer in
// decimal, the answer "y" or "n".
std::string parameter_value_text(const ParameterLine& line, const ProblemParameters& p, bool restricted);

// The whole file for p, one value a line, each line present for p's method code and the
// output (console_output: no plotting increment); the dialog reads it back to p.
std::string parameter_file_text(const ProblemParameters& p, bool restricted, bool console_output);

// What the run makes of the value just read on a line.
enum class LineVerdict {
  accepted,
  grid_too_large,         // above MAX_GRID_POINTS
  grid_too_small,         // below 2: dx needs two points
  time_increment_not_above_0,
  too_many_steps,         // run_exceeds_step_cap
  method_code_out_of_range,  // read the method code again, from the next line
};

// The verdict on the value of line id in p, and for an accepted value the quantities that
// follow from it: dx, half_dt and disp_number after the dispersion; the method-2 velocity
// after the method code 2; one_minus_theta after gcn_theta.
LineVerdict take_line_value(ParameterId id, ProblemParameters& p);

}  // namespace ade1d
