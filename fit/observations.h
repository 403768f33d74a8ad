// Measured concentrations for a fit: rows of time, position and concentration read from
// comma- or blank-separated text, each row checked so that the model can be evaluated at it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ade1d {

// A file with more rows than this is refused: every row costs model evaluations at
// every iteration of the fit.
constexpr std::size_t MAX_OBSERVATIONS = 10000;

// One row per measurement, in the order of the file.
struct Observations {
  std::vector<double> t;  // time, >= 0
  std::vector<double> x;  // position, >= 0 and within the column
  std::vector<double> c;  // concentration, any finite value
  std::vector<int> line;  // where the row stands in the file, from 1
  bool has_positions = false;  // the file had a column x
};

// What is wrong with the data: line 0 when it concerns the whole file. failed false: nothing.
struct DataError {
  bool failed = false;
  int line = 0;
  std::string message;
};

// Where the rows may lie: positions within [0, length] unless the column is semi-infinite.
// two_column_x is the position of data without a column x; none: such data is refused.
struct DataLayout {
  double length = 1.0;
  bool semi_infinite = false;
  std::optional<double> two_column_x;
};

// Reads the text: "#" starts a comment to the end of the line, empty lines are skipped,
// fields are separated by a comma (blanks around it allowed) or by blanks (spaces, tabs).
// An optional first row names the columns t, x, c in any order (each may be quoted);
// without it two columns are t, c and three are t, x, c. Numbers are read by parse_decimal:
//   "0.5, 0.25"    t = 0.5, c = 0.25            "1;2"  not a number
//   "0.5 3 0.1"    t = 0.5, x = 3, c = 0.1      "1,,2" an empty field
// On success out holds every row; on failure out is empty and the error says where and why.
DataError read_observations(std::string_view text, const DataLayout& layout, Observations& out);

// The distinct positions of the rows, in increasing order.
std::vector<double> distinct_positions(const Observations& o);

}  // namespace ade1d
