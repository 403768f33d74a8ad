// Measured concentrations given as arrays (lists, NumPy arrays, pandas columns: anything
// numpy.asarray takes as floats) instead of a file, checked as ade1d-fit checks a file's rows.
#pragma once
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "fit/fit_options.h"
#include "fit/observations.h"

namespace ade1d {

// The values of an array-like as doubles, flattened; TypeError or ValueError from NumPy
// when they are not numbers.
std::vector<double> float_values(const pybind11::handle& values);

// The observations of arrays t, c (one value each per row), x (None: every row at the
// position the options give, the outlet with --length; a single value: there, given to the
// options as --x; else one per row) and sd (None: unweighted), in the options' units.
// ValueError with the message ade1d-fit gives for the same row of a file, named by its
// array and index instead of file and line: "t[3]: the time -1 is below 0", "c[0]: \"nan\"
// is not a number"; or the count's refusal.
Observations observations_from_arrays(const pybind11::handle& t, const pybind11::handle& c, const pybind11::handle& x,
                                      const pybind11::handle& sd, const FitOptions& o);

// True for x=None or a single value: the data's position is then an option.
bool position_is_option(const pybind11::handle& x);

}  // namespace ade1d
