// The fitted models on NumPy arrays: one parameter set at every (x, t) of two arrays
// broadcast together, as ade1d.model and FitResult.predict give it.
#pragma once
#include <pybind11/pybind11.h>

#include "fit/model.h"

namespace ade1d {

// C(x, t) at every point of x and t broadcast together (NumPy's rules), an array of their
// shape, a float where both are single values; evaluated without the interpreter's lock.
// x must be finite, 0 or above and, on a finite column, at most its length; t finite (the
// column holds its initial value at t - lag <= 0). ValueError naming the first value refused
// by its index: "x[2]: the position 31 lies beyond the outlet at 30". Needs model_defined.
pybind11::object model_on_grid(const ColumnModel& model, const ModelParameters& values, const pybind11::handle& x,
                               const pybind11::handle& t);

}  // namespace ade1d
