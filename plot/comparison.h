// The printed profiles beside the exact solution of the same run: the time of each block,
// the exact values at the printed points, the differences, and the table and rows written
// from them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "exact/exact_solution.h"
#include "plot/output_reader.h"
#include "problem/parameters.h"

struct Comparison {
  bool exact_available = false;
  std::string exact_missing;  // why not, when not
  TransportProblem problem;
  std::vector<double> x;      // of each printed point: (I - 1) * dx
  std::vector<double> times;  // of each block: step_count * dt rounded to float, as in the run
  std::vector<std::vector<double>> exact;  // per block, per printed point
  std::vector<double> max_difference;      // per block, over the points with a printed value
  std::vector<double> rms_difference;
};

// x and the block times of the output alone (times as printed), or with the run's
// parameters (exact times, exact values and differences).
Comparison compare_without_parameters(const RunOutput& out);
Comparison compare_with_exact(const RunOutput& out, const ProblemParameters& p);

// The table: one line per block with the step count, the time and the two differences,
// then the scheme's numbers and warnings.
std::string comparison_table(const RunOutput& out, const ProblemParameters& p, const Comparison& c);

// A header row, then one row per printed point and block: step count, time, x, printed
// value, exact value, difference (empty where there is no value).
std::string comparison_csv(const RunOutput& out, const Comparison& c);
