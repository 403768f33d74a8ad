// Measured concentrations for a fit: rows of time, position, concentration and, when the
// file has one, the concentration's standard deviation, read from comma-, semicolon- or
// blank-separated text as spreadsheets write it, each row checked so that the model can be
// evaluated at it; the units a header names; several files joined into one fit.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/diagnostic.h"

namespace ade1d {

// A file with more rows than this is refused: every row costs model evaluations at
// every iteration of the fit.
constexpr std::size_t MAX_OBSERVATIONS = 10000;

// A standard deviation must lie within [MIN_SD, MAX_SD]: its weight 1/sd, and a residual
// over it, then stay far from overflow.
constexpr double MIN_SD = 1e-100;
constexpr double MAX_SD = 1e100;

// The units of the data's positions, times and concentrations; "" when not known.
struct DataUnits {
  std::string length;
  std::string time;
  std::string concentration;
};

// One row per measurement, in the order of the file.
struct Observations {
  std::vector<double> t;   // time, >= 0
  std::vector<double> x;   // position, >= 0 and within the column
  std::vector<double> c;   // concentration, any finite value
  std::vector<double> sd;  // the standard deviation of each c; empty: the file had no column sd
  std::vector<int> line;   // where the row stands in its file, from 1
  bool has_positions = false;  // the file had a column x
  DataUnits units;             // as its header names them
};


// Where the rows may lie: positions within [0, length] unless the column is semi-infinite.
// two_column_x is the position of data without a column x; none: such data is refused,
// with a message that names --x (and --length, on a column with an outlet).
struct DataLayout {
  double length = 1.0;
  bool semi_infinite = false;
  std::optional<double> two_column_x;
};

// Reads the text: "#" starts a comment to the end of the line, empty lines are skipped.
// The separator: when the first line of data or header holds a ";", fields are separated
// by ";" throughout and a number may have a decimal comma ("0,5" is 0.5); otherwise a line
// holding a comma is split at its commas, any other at its blanks (spaces, tabs). Blanks
// around a field are no part of it.
// An optional first row names the columns t, x, c and sd in any order; without it two
// fields are t, c and three are t, x, c (a column sd needs its header). A header name is,
// without regard to case and perhaps in double quotes:
//   t, time                               the time
//   x, z, depth, position, distance       the position
//   c, conc, concentration, C/C0          the concentration (C/C0 also its unit)
//   sd, sigma, std, stdev                 the concentration's standard deviation
// followed by its unit, if any, as "t_h", "time [h]", "time (h)" or "time[h]"; the unit
// (up to 16 characters: letters, digits, ^ / % . * - + and inner blanks, µ and °) becomes
// the data's unit of that quantity; a unit of sd must be that of c.
//   "0.5, 0.25"      t = 0.5, c = 0.25          "1;2"  one field "1;2", not a number
//   "0.5 3 0.1"      t = 0.5, x = 3, c = 0.1    "1,,2" an empty field
//   "0,5; 0,25"      t = 0.5, c = 0.25          "1<TAB>0,01" refused: a decimal comma?
// Numbers are read by parse_decimal. A standard deviation must lie within [MIN_SD, MAX_SD].
// On success out holds every row; on failure out is empty and the error says where and why.
// What is wrong with the data is a Diagnostic without its file: line 0 when it concerns the
// whole file.
Diagnostic read_observations(std::string_view text, const DataLayout& layout, Observations& out);

// Why a row of finite numbers cannot be fitted, as the reader says it of a row of a file
// (without the file and line): "" or "the time -1 is below 0", "the position 31 lies
// beyond the outlet at 30", "the standard deviation 0 is not within 1e-100 to 1e100: ...",
// "more than 10000 observations, ..." when rows_before rows are already read. sd is
// looked at only when weighted.
std::string row_refusal(double t, double x, bool weighted, double sd, const DataLayout& layout, std::size_t rows_before);

// Why data without a column x and no position given for it are refused: "the data has no
// column x and no position was given for it: give --x X, or --length L for data at the
// outlet" (the last part only on a column with an outlet).
std::string no_position(const DataLayout& layout);

// True for a unit as a header or an option may give it (the rule above).
bool valid_unit(std::string_view unit);

// A unit such as "L^2/T" in the data's units: each L, T and C replaced by the unit of
// length, time and concentration when it is known ("cm^2/h"), left as it is when not.
std::string in_data_units(std::string_view letters, const DataUnits& units);

// Adds the rows of more to all (one more file of the same fit); "" or why they cannot go
// together: a column sd in one file and not in the other, or units that differ, or more
// than MAX_OBSERVATIONS rows together. all is unchanged on a refusal.
std::string append_observations(Observations& all, const Observations& more);

// The weight of each row's residual in the fit: 1/sd, or 1 for every row without a column sd.
std::vector<double> residual_weights(const Observations& o);

// The distinct positions of the rows, in increasing order.
std::vector<double> distinct_positions(const Observations& o);

}  // namespace ade1d
