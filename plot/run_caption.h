// What a figure says of the run it shows: the scheme, the grid, the step and the
// dimensionless numbers under its title, then the warnings of the scheme and of the output.
#pragma once
#include <string>
#include <vector>

#include "plot/comparison.h"
#include "plot/output_reader.h"
#include "problem/parameters.h"

namespace ade1d {

struct RunCaption {
  std::vector<std::string> lines;
  std::vector<std::string> warnings;
};

// With the run's parameters (p not null) the scheme and its numbers; without them the
// values of the output's report as it prints them.
RunCaption run_caption(const RunOutput& out, const ProblemParameters* p, const Comparison& c);

// The warning of an output that ends without its final message, naming its last time.
std::string partial_output_warning(const RunOutput& out, const Comparison& c);

}  // namespace ade1d
