// Whether a parameter file is that of an output: what the file's run would have written,
// against what the output shows. A file of another run is refused by the first difference.
#pragma once
#include "plot/output_reader.h"
#include "cli/diagnostic.h"
#include "problem/parameters.h"

namespace ade1d {

// Compares, in the order ade1d writes them: the GCN-parameter message, the restricted-
// printing notice, the twelve report values as the report renders them from p, and the
// first profile block (after step 1), recomputed by the solver from p and rendered as the
// printing renders it: its time and every printed concentration. p is as read_run_parameters
// leaves it. Line 0 when all agree; else the output's line of the first difference, and a
// message that begins "the parameter file gives", naming the value and both renderings:
//   line 2:  "the parameter file gives Initial Concentration =    .50, the output    .00"
//   line 18: "the parameter file gives the concentration .51607 at grid point 2 after step 1,
//             the output .49731"
Diagnostic check_params_match(const ProblemParameters& p, bool restricted, const RunOutput& out);

}  // namespace ade1d
