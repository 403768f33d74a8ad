// The exact solution at every point of two arrays broadcast together, as ade1d.exact gives
// it: the positions and times checked, each refused value named by its index, and the values
// formed without the interpreter's lock, a large grid shared among a thread a core, stopped
// by Ctrl-C.
#pragma once
#include <pybind11/pybind11.h>

#include <string>

#include "exact/exact_solution.h"

namespace ade1d {

// A column of length L stated on the unit column: x / L with v / L and D / L^2 keep the
// Peclet number v L / D and the travel time L / v; time, k and the concentrations are as given.
struct ScaledColumn {
  TransportProblem unit;  // the problem on the unit column
  double length = 1.0;
  bool semi_infinite = false;
};

// C(x, t) at every point of x and t (anything numpy.asarray takes as floats) broadcast
// together by NumPy's rules: a float64 array of their shape, a float where both are single
// values. Needs exact_solution_defined(column.unit) and length > 0. Every x must be finite,
// 0 or above and, on a finite column, at most the length; every t finite and 0 or above.
// ValueError naming the first value refused by its index, with ade1d-fit's words for the
// same value in a data file: "x[2]: the position 31 lies beyond the outlet at 30",
// "t[1, 0]: the time -1 is below 0", "x: \"nan\" is not a number" (a single value).
pybind11::object exact_on_grid(const ScaledColumn& column, const pybind11::handle& x, const pybind11::handle& t);

}  // namespace ade1d
