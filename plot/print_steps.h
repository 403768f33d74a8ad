// The step of each printed block. ade1d prints the step count in an I6 field, so from a
// million steps on the output shows asterisks; with the run's parameters the step follows
// again from its print schedule, which this repeats with the run's own arithmetic.
#pragma once
#include <cstdint>
#include <vector>

#include "plot/output_reader.h"
#include "problem/parameters.h"

namespace ade1d {

// The first step after `after` whose time, the step count times dt rounded to float,
// makes the print at print_time due: print_time - half_dt <= time, the difference formed
// in double. -1 when no step up to 2147483647 does.
int32_t due_step(const ProblemParameters& p, int32_t after, float print_time);

// The last step of the run: the first whose time reaches time_max.
int32_t last_step(const ProblemParameters& p);

// Each block's step: as printed, or for asterisks the step at which the schedule printed
// it: block n falls due at n times print_increment, and no block comes after the last step.
std::vector<int32_t> block_steps(const RunOutput& out, const ProblemParameters& p);

}  // namespace ade1d
