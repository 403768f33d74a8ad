// The parameter dialog: prompts on the console (console input only), every value read
// from in_unit, the retries, and the derived quantities, checks and report at their steps.
// The driver runs the pieces in this order, storing the initial profile after the first.
#pragma once
#include <string>

#include "io/run_channels.h"
#include "problem/parameter_file.h"
#include "problem/parameters.h"

namespace ade1d {

// Inlet and initial concentrations, then the grid size: 2..100 points. A size out of
// range is asked again on console input and ends the run (status 1) on file input.
void read_grid_values(ProblemParameters& p, const RunChannels& channels);
// dt (above 0, asked again or refused like the grid size), the finish time (refused when
// the run needs more than 2147483647 steps), reaction rate, dispersion, the grid
// quantities, the method code (asked again until 1 or 2) and the method's values.
void read_method_values(ProblemParameters& p, const RunChannels& channels);
// The printing increment, and the plotting increment unless the output is the console.
void read_increments(ProblemParameters& p, const RunChannels& channels);
// The restricted-printing answer, the Peclet number and the parameter report on out_unit.
void read_restriction_and_report(ProblemParameters& p, const RunChannels& channels);
// What the run says of a value refused from a parameter file (empty for an accepted one):
//   grid_too_large -> "The number of grid points exceeds 100"
//   method_code_out_of_range -> "Method code out of range"
std::string verdict_message(LineVerdict verdict);

// A run without the dialog warns of the lines of the parameter file that no read reached.
void warn_of_unread_lines(const RunChannels& channels);

}  // namespace ade1d
