// What the restricted-printing answer does to the printed grid points, and the twelve-line
// parameter report that heads the results on out_unit.
#pragma once
#include <cstdint>
#include "problem/parameters.h"

namespace ade1d {

// Yes: print_stride = ir / 10 (at least 1) and the four notice records on out_unit.
// No: print_stride = 1 and nothing written.
void apply_restriction(ProblemParameters& p, bool restricted, int32_t out_unit);

// The twelve labelled records of the run's values on out_unit, one value each.
void write_parameter_report(const ProblemParameters& p, int32_t out_unit);

}  // namespace ade1d
