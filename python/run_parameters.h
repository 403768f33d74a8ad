// A run's values by the names the Python module gives them, the lines of the parameter
// file's table (problem/parameter_file.h) by their own names and "restricted" for the
// restricted-printing answer; taken as the run takes them from its file, refusals in the
// run's own words.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "problem/parameter_file.h"
#include "problem/parameters.h"

namespace ade1d {

// The values of a run as it stores them, the derived quantities included (dx, the
// method-2 velocity dx / dt, the plotting increment raised to dt, the print stride, ...).
struct RunValues {
  ProblemParameters p;
  bool restricted = false;
};

// "c_inlet", "c_initial", "ir", ..., "plot_increment", "restricted": in the table's order.
const char* value_name(ParameterId id);

// What a caller gives for a line: nothing, or a number (an integer line's and the
// answer's, nonzero for yes, in integer).
struct GivenValue {
  bool given = false;
  double real = 0.0;
  int64_t integer = 0;
};
using GivenValues = std::array<GivenValue, PARAMETER_LINES>;  // by ParameterId

// Takes the values in the file's order as the run reads them: a real rounded once to
// single precision, each line's verdict, then what the run derives. Lines not given take
// the run's usual values: the weighting parameter 0.5 (Crank-Nicolson), the plotting
// increment the printing increment; the rest must be given. Method 2 reads neither the
// velocity nor the weighting parameter, so they must not be given with it. Returns the
// message of the first value refused, empty when all are taken:
//   "ir = 101: The number of grid points exceeds 100"
//   "dt = 1e+39 is out of range for a single-precision real"
std::string take_values(const GivenValues& given, RunValues& v);

// The given values that make v again: every line the run's file holds for its method.
GivenValues given_values(const RunValues& v);

// The same values, line for line of the file (reals compared as stored).
bool same_values(const RunValues& a, const RunValues& b);

// The parameter file for v, written for results in a file (with the plotting increment).
std::string parameter_text(const RunValues& v);

}  // namespace ade1d
