/*
 * Evaluates the column model at every pair of two NumPy arrays broadcast together. The arrays are
 * checked first, in the shapes the caller gave, so a refusal carries the caller's own index; then
 * they are broadcast, copied into vectors and evaluated with the interpreter's lock released.
 */
#include "python/model_grid.h"

#include <pybind11/numpy.h>

#include <cmath>

#include "fit/observations.h"
#include "python/array_values.h"

namespace py = pybind11;

namespace ade1d {

namespace {

// The position's and time's checks, each value named by its index in the array given.
void check_points(const Doubles& x, const Doubles& t, const ColumnModel& model) {
  const DataLayout layout{model.length, model.semi_infinite, std::nullopt};
  for (py::ssize_t i = 0; i < x.size(); ++i) {
    const double v = x.data()[i];
    // row_refusal sees finite positions only; NaN and infinities go to non_number for their text.
    const std::string e = std::isfinite(v) ? row_refusal(0.0, v, false, 1.0, layout, 0) : non_number(v);
    if (!e.empty()) throw py::value_error("x" + index_text(x, i) + ": " + e);
  }
  for (py::ssize_t i = 0; i < t.size(); ++i) {
    const double v = t.data()[i];
    if (!std::isfinite(v)) throw py::value_error("t" + index_text(t, i) + ": " + non_number(v));
  }
}

}  // namespace

py::object model_on_grid(const ColumnModel& model, const ModelParameters& values, const py::handle& x,
                         const py::handle& t) {
  const Doubles xs = as_doubles(x), ts = as_doubles(t);
  check_points(xs, ts, model);
  const py::tuple both = py::module_::import("numpy").attr("broadcast_arrays")(xs, ts);
  const Doubles bx = Doubles::ensure(both[0]), bt = Doubles::ensure(both[1]);
  // Plain copies, made while the lock is held, so the evaluation below touches no Python object.
  const std::vector<double> xv(bx.data(), bx.data() + bx.size()), tv(bt.data(), bt.data() + bt.size());
  std::vector<double> c;
  {
    const py::gil_scoped_release unlocked;
    c = prepared_model_values(prepare_model(model, values), xv, tv);
  }
  // Zero dimensions still hold one element, so front() exists.
  if (bx.ndim() == 0) return py::float_(c.front());
  Doubles out(std::vector<py::ssize_t>(bx.shape(), bx.shape() + bx.ndim()));
  std::copy(c.begin(), c.end(), out.mutable_data());
  return out;
}

}  // namespace ade1d
