/*
 * Turns array-likes into checked Observations, raising ValueError at the first value refused. t is
 * read first and its length sets the row count that c, sd and a per-row x must match. Only when
 * all are finite and of equal length does each row go through row_refusal, whose message is traced
 * back to an array by its opening words.
 */
#include "python/fit_data.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <string_view>

#include "fit/fit_results.h"
#include "python/array_values.h"

namespace py = pybind11;

namespace ade1d {

namespace {


// The array a row's refusal concerns, from the quantity its message names.
std::string_view array_of(const std::string& refusal) {
  // The match is on the wording of row_refusal's messages: one that opens otherwise is passed on
  // without array and index.
  if (refusal.starts_with("the time")) return "t";
  if (refusal.starts_with("the position")) return "x";
  if (refusal.starts_with("the standard deviation")) return "sd";
  return "";
}

void check_finite(std::string_view name, const std::vector<double>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (std::isfinite(values[i])) continue;
    throw py::value_error(std::string(name) + "[" + std::to_string(i) + "]: " + non_number(values[i]));
  }
}

// The length is checked first: 4 values of c against 5 of t give "c has 4 values and t 5".
std::vector<double> row_values(std::string_view name, const py::handle& values, std::size_t rows) {
  std::vector<double> v = float_values(values);
  if (v.size() != rows) {
    throw py::value_error(std::string(name) + " has " + std::to_string(v.size()) + " values and t " +
                          std::to_string(rows) + ": give one for each observation");
  }
  check_finite(name, v);
  return v;
}

}  // namespace

std::vector<double> float_values(const py::handle& values) {
  const Doubles a = as_doubles(values);
  return std::vector<double>(a.data(), a.data() + a.size());
}

// A list of one, [5.0], has one dimension and so counts as positions per row; 5.0 has none.
bool position_is_option(const py::handle& x) { return x.is_none() || as_doubles(x).ndim() == 0; }

Observations observations_from_arrays(const py::handle& t, const py::handle& c, const py::handle& x,
                                      const py::handle& sd, const FitOptions& o) {
  Observations out;
  out.t = float_values(t);
  check_finite("t", out.t);
  const std::size_t n = out.t.size();
  out.c = row_values("c", c, n);
  const bool weighted = !sd.is_none();
  if (weighted) out.sd = row_values("sd", sd, n);
  // The empty DataFile leaves the options alone to settle the position shared by all rows.
  const DataLayout layout{o.setup.model.length, o.setup.model.semi_infinite, two_column_position(o, DataFile{})};
  out.has_positions = !position_is_option(x);
  if (out.has_positions) {
    out.x = row_values("x", x, n);
  } else {
    if (!layout.two_column_x) throw py::value_error(no_position(layout));
    out.x.assign(n, *layout.two_column_x);
  }
  if (n == 0) throw py::value_error("no observations");
  for (std::size_t i = 0; i < n; ++i) {
    // out.sd is empty in an unweighted fit, so 1.0 stands in and the index is not used.
    const std::string e = row_refusal(out.t[i], out.x[i], weighted, weighted ? out.sd[i] : 1.0, layout, i);
    if (e.empty()) continue;
    const std::string_view name = array_of(e);
    throw py::value_error(name.empty() ? e : std::string(name) + "[" + std::to_string(i) + "]: " + e);
  }
  out.line.resize(n);
  for (std::size_t i = 0; i < n; ++i) out.line[i] = static_cast<int>(i + 1);
  out.units = {o.length_unit, o.time_unit, o.concentration_unit};
  if (const std::string e = too_few_observations(out, o.setup); !e.empty()) throw py::value_error(e);
  return out;
}

}  // namespace ade1d
