#include "python/model_grid.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <limits>

#include "cli/strict_number.h"
#include "fit/observations.h"
#include "python/fit_data.h"

namespace py = pybind11;

namespace ade1d {

namespace {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The position's and time's checks, each value named by its index in the array given.
void check_points(const Doubles& x, const Doubles& t, const ColumnModel& model) {
  const DataLayout layout{model.length, model.semi_infinite, std::nullopt};
  const std::vector<long> x_shape(x.shape(), x.shape() + x.ndim()), t_shape(t.shape(), t.shape() + t.ndim());
  for (py::ssize_t i = 0; i < x.size(); ++i) {
    const double v = x.data()[i];
    const std::string e = std::isfinite(v) ? row_refusal(0.0, v, false, 1.0, layout, 0)
                                           : refused_decimal(std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf");
    if (!e.empty()) throw py::value_error("x" + index_text(x_shape, static_cast<std::size_t>(i)) + ": " + e);
  }
  for (py::ssize_t i = 0; i < t.size(); ++i) {
    const double v = t.data()[i];
    if (!std::isfinite(v)) {
      throw py::value_error("t" + index_text(t_shape, static_cast<std::size_t>(i)) + ": " +
                            refused_decimal(std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf"));
    }
  }
}

}  // namespace

py::object model_on_grid(const ColumnModel& model, const ModelParameters& values, const py::handle& x,
                         const py::handle& t) {
  const py::module_ np = py::module_::import("numpy");
  const Doubles xs = Doubles::ensure(np.attr("asarray")(x, "float"));
  const Doubles ts = Doubles::ensure(np.attr("asarray")(t, "float"));
  check_points(xs, ts, model);
  const py::tuple both = np.attr("broadcast_arrays")(xs, ts);
  const Doubles bx = Doubles::ensure(both[0]), bt = Doubles::ensure(both[1]);
  const std::vector<double> xv(bx.data(), bx.data() + bx.size()), tv(bt.data(), bt.data() + bt.size());
  std::vector<double> c;
  {
    const py::gil_scoped_release unlocked;
    c = prepared_model_values(prepare_model(model, values), xv, tv);
  }
  if (bx.ndim() == 0) return py::float_(c.front());
  Doubles out(std::vector<py::ssize_t>(bx.shape(), bx.shape() + bx.ndim()));
  std::copy(c.begin(), c.end(), out.mutable_data());
  return out;
}

}  // namespace ade1d
