// Reading the input parameter file of a run whose output went to a file, as ade1d reads
// it: one free-form value a line in the dialog's order (blank lines skipped, a null value
// keeps 0), a further method-code line after each code other than 1 or 2, the plotting
// increment, and the restricted-printing answer last.
#pragma once
#include <string>
#include <string_view>

#include "cli/diagnostic.h"
#include "problem/parameters.h"

namespace ade1d {

// Fills p with the values read and the quantities ade1d derives from them (dx, half_dt,
// disp_number, one_minus_theta, the method-2 velocity, plot_increment, print_stride,
// peclet_number). The lines and their names are those of problem/parameter_file.h.
// A value ade1d would not read, or a run it would refuse, is an error with its line.
Diagnostic read_run_parameters(std::string_view text, ProblemParameters& p, bool& restricted);

// The same for a file: the fault of read_input_file when it cannot be read, or one of its
// line, "run.in:3: not an input parameter file of ade1d: the number of grid points is not 2 to 100".
Diagnostic read_run_parameters_file(const std::string& name, ProblemParameters& p, bool& restricted);

}  // namespace ade1d
