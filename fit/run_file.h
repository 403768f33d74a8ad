// The input parameter file of ade1d for fitted values: the same problem on ade1d's unit
// column, with the Crank-Nicolson weighting, written for output to a file, so that a run
// shows how far the scheme's own numerical dispersion moves the answer.
#pragma once
#include <string>

#include "cli/diagnostic.h"
#include "fit/fit_setup.h"

namespace ade1d {

struct RunFileRequest {
  ColumnModel model;       // its length is the run's column (required on a semi-infinite one)
  ModelParameters values;  // the fitted values, in the data's units
  double finish_time = 0.0;  // the last observation's time
  int points = 51;           // grid points, 2 to 100
};

// The file, one value a line in the dialog's order (problem/parameter_file.h), each followed
// by the dialog's name of the value and a note: inlet, initial, points, dt, finish time, k,
// D / L^2, method 1, v / L, weight 0.5, printing increment, plotting increment, "n" (no
// restricted printing).
//   0.02          time increment dt (Courant number 0.401)
// Each value has the fewest digits that ade1d reads back to the same 32-bit value. dt is
// the largest 1, 2 or 5 times a power of ten that keeps the Courant number v dt / dx at or
// below 1 and gives the run ten steps or more; a block is printed about every twentieth of the
// run. A fault when a value is outside ade1d's 32-bit range or the run would take more
// steps than ade1d counts, of no file (the caller names the file it was for):
// "the velocity v / L 1e+39 is outside the range of ade1d's 32-bit values"; text is left
// as it was then.
Diagnostic run_parameter_file(const RunFileRequest& request, std::string& text);

}  // namespace ade1d
