// The step of each printed block. ade1d prints the step count in an I6 field, so from a
// million steps on the output shows asterisks; with the run's parameters the step follows
// again from its print schedule, by the run's own rules (problem/time_rules.h).
#pragma once
#include <cstdint>
#include <vector>

#include "plot/output_reader.h"
#include "problem/parameters.h"

namespace ade1d {

// Each block's step: as printed, or for asterisks the step at which the schedule printed
// it: block n falls due at n times print_increment, and no block comes after the last step.
// -1 where the step cannot be told (after a block whose step is unknown).
std::vector<int32_t> block_steps(const RunOutput& out, const ProblemParameters& p);

}  // namespace ade1d
