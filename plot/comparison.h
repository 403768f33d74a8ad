// The printed profiles beside the exact solution of the same run: the step and time of
// each block, the exact values at the printed points, the differences, and the table and
// rows written from them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "exact/exact_solution.h"
#include "plot/output_reader.h"
#include "problem/parameters.h"

namespace ade1d {

struct Comparison {
  bool exact_available = false;
  std::string exact_missing;  // why not, when not
  TransportProblem problem;
  PreparedSolution solution;    // of the problem, prepared once when exact_available
  std::vector<double> x;        // of each printed point: (I - 1) * dx
  std::vector<int32_t> steps;   // of each block: as printed, or from the print schedule; -1 unknown
  std::vector<double> times;    // of each block: steps * dt rounded to float, as in the run
  float dt = 0.0f;              // the run's, with its parameters
  std::vector<std::vector<double>> exact;  // per block, per printed point
  std::vector<double> max_difference;      // per block, over the points with a printed value
  std::vector<double> rms_difference;
};

// x and the blocks' steps and times from the output alone (times as printed), or with the
// run's parameters (exact times, exact values and differences). Every printed point counts,
// the points at a sharp front too: there the exact value is the mean of its two sides.
Comparison compare_without_parameters(const RunOutput& out);
Comparison compare_with_exact(const RunOutput& out, const ProblemParameters& p);

// A block's time as people write it: "0.2", not 0.199999988 (step_time_text with the
// parameters, the shortest decimal of the printed time without).
std::string time_text(const Comparison& c, std::size_t block);

// "1 step", "40 steps".
std::string steps_text(int32_t steps);

// A printed point's x as people write it: (I - 1) / (ir - 1), "0.3" for the run's 0.29999998.
std::string x_text(const RunOutput& out, const Comparison& c, std::size_t point);

// The table: one line per block with the step count, the time and the two differences,
// then how the exact solution is formed, the scheme's numbers and warnings.
std::string comparison_table(const RunOutput& out, const ProblemParameters& p, const Comparison& c);

// The rows of the comparison: a header row, then one row per printed point and block:
// step count, time, x, printed value, exact value, difference (empty where there is no
// value). A block at a time, so that a long run's rows need not be held whole.
extern const char* const CSV_HEADER;  // "step,time,x,printed,exact,difference\n"
std::string csv_rows(const RunOutput& out, const Comparison& c, std::size_t block);

}  // namespace ade1d
