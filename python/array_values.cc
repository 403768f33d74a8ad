/*
 * Reads Python array arguments as doubles and supplies the wording with which a refused element is
 * named.
 */
#include "python/array_values.h"

#include <cmath>
#include <vector>

#include "cli/strict_number.h"

namespace py = pybind11;

namespace ade1d {

Doubles as_doubles(const py::handle& values) {
  return Doubles::ensure(py::module_::import("numpy").attr("asarray")(values, "float"));
}

std::string index_text(const Doubles& a, py::ssize_t i) {
  if (a.ndim() == 0) return "";
  std::vector<py::ssize_t> index(static_cast<std::size_t>(a.ndim()));
  // The last dimension varies fastest, so indexes are peeled off from the back: in shape (2, 3), i
  // = 5 gives 5 % 3 = 2, then 5 / 3 = 1, hence "[1, 2]".
  for (py::ssize_t d = a.ndim(); d-- > 0;) {
    index[static_cast<std::size_t>(d)] = i % a.shape(d);
    i /= a.shape(d);
  }
  std::string text = "[";
  for (std::size_t d = 0; d < index.size(); ++d) text += (d ? ", " : "") + std::to_string(index[d]);
  return text + "]";
}

std::string non_number(double v) { return refused_decimal(std::isnan(v) ? "nan" : v > 0.0 ? "inf" : "-inf"); }

}  // namespace ade1d
