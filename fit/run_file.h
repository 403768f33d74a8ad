// The input parameter file of ade1d for fitted values: the same problem on ade1d's unit
// column, on a grid chosen for the scheme to be accurate at the deepest observation,
// written for output to a file, so that a run shows how far the scheme moves the answer.
#pragma once
#include <cmath>
#include <string>

#include "cli/diagnostic.h"
#include "fit/fit_setup.h"

namespace ade1d {

struct RunFileRequest {
  ColumnModel model;       // its length is the column to run (required on a semi-infinite one)
  ModelParameters values;  // the fitted values, in the data's units
  double finish_time = 0.0;  // the last observation's time
  int points = 100;          // the least grid points, 2 to 100
  double deepest = NAN;      // the deepest observation's position; NaN: the outlet
};

// Why the data's model has no parameter file: "" or the reason. ade1d solves the
// equilibrium equation with a concentration inlet held at a constant value from the start
// of its clock, so it runs the equilibrium model with a concentration inlet, R as v / R,
// D / R and k / R, and a history of one level from t = 0 as a step of that level. Resident
// and flux-averaged observations are of the same run (ade1d shows the resident
// concentrations). Refused, each with the reason:
//   a pulse: "ade1d holds the inlet for the whole run: a pulse cannot be run; leave out
//     --params-out";
//   the nonequilibrium model, a flux inlet, any other history: "ade1d solves the
//     equilibrium equation with a concentration inlet and a constant inlet value: a flux
//     inlet cannot be run; leave out --params-out" (the like for the others);
//   a lag, fitted or given other than 0: "ade1d starts its clock at the injection: a lag
//     cannot be run; leave out --params-out".
std::string run_file_refusal(const FitSetup& s);

// The grid the file sets, in the data's units: ade1d's column of unit length stands for
// `length`, the deepest observation lies on grid point `observation_point` (counted from 1
// at the inlet), and the scheme's numbers are those the run forms.
struct RunGrid {
  int points = 0;
  double length = 0.0;
  int observation_point = 0;
  float grid_peclet = 0.0f;  // v dx / D
  float courant = 0.0f;      // v dt / dx
  int method_code = 1;       // 1: Crank-Nicolson; 2: the characteristic method
  std::string summary;       // the report's note, one line without its newline
};

// The file, one value a line in the dialog's order (problem/parameter_file.h), each followed
// by the dialog's name of the value and a note: inlet, initial, points, dt, finish time, k,
// D / L^2, method 1, v / L, weight 0.5, printing increment, plotting increment, "n" (no
// restricted printing). With R other than 1 the rates are over R: k / R, D / (R L^2) and
// v / (R L), the grid and the time increment chosen for them. For a model run_file_refusal
// refuses. A grid summary for flux-averaged observations adds that ade1d shows resident
// concentrations, which differ from them by (D / v) dc/dx except at a finite column's outlet.
//   0.02          time increment dt (Courant number 0.401)
// Each value has the fewest digits that ade1d reads back to the same 32-bit value.
// The grid, so that Crank-Nicolson neither oscillates nor smears the front (a grid Peclet
// number v dx / D of 1, or failing that of 2 or less) and the deepest observation xd is a
// grid point; for each target, 1 and then 2:
//   1. on the column given (the outlet of a finite one), the fewest points from `points`
//      to 100 that reach the target; the column then ends at the longest length not
//      above it that puts xd on a grid point (the whole column when xd is its outlet);
//   2. failing that, 100 points over the longest column that keeps the target with xd on
//      a grid point: the column is cut past xd, its zero-gradient outlet standing in for
//      the rest;
// and failing both targets (xd beyond 99 cells of 2 D / v), 100 points ending at xd and
// the characteristic method (method 2), whose step moves the flow one grid interval
// (dt = dx / v, Courant number 1), so that the front is carried without the oscillation
// Crank-Nicolson shows at that grid Peclet number.
//   v    D     column  xd   points   the run's column    grid Peclet   method
//   12   3.6   30      30   100      30                  1.01          1
//   1    0.1   30      5    100      9.9 (xd at point 51) 1            1
//   1    0.1   30      15   100      19.8 (point 76)     2             1
//   1    0.1   30      30   100      30                  3.03          2
// Method 1 uses the Crank-Nicolson weighting and a dt that is the largest 1, 2 or 5 times a
// power of ten that keeps the Courant number v dt / dx at or below 0.25 and gives the run
// ten steps or more. A block is printed about every twentieth of the run. A fault when a
// value is outside ade1d's 32-bit range or the run would take more steps than ade1d
// counts, of no file (the caller names the file it was for): "the velocity v / L 1e+39 is
// outside the range of ade1d's 32-bit values"; text and `grid`, when given, are then left
// as they were.
Diagnostic run_parameter_file(const RunFileRequest& request, std::string& text, RunGrid* grid = nullptr);

}  // namespace ade1d
