// ade1d.exact: the exact solution of the column problem on NumPy arrays.
#include <pybind11/pybind11.h>

#include <cmath>
#include <string>

#include "python/array_values.h"
#include "python/bindings.h"
#include "python/exact_grid.h"

namespace py = pybind11;

namespace ade1d {

namespace {

// Handed to m.def as the Python docstring. The defaults, bounds and messages it quotes are set by
// the code below, so a change there needs the same change here.
const char* const EXACT_DOC = R"(The exact concentration C(x, t) of dC/dt = D d2C/dx2 - v dC/dx - k C on the column
0 <= x <= length, with C = inlet at x = 0, dC/dx = 0 at the outlet x = length and
C = initial at t = 0; with semi_infinite=True the same on x >= 0 without an outlet. It is
the exact solution ade1d-plot draws beside ade1d's profiles and the one ade1d-fit fits for
a concentration inlet observed as resident, to an absolute error below 1e-13 of
max(|inlet|, |initial|) at every column Peclet number v * length / D.

x and t are anything numpy.asarray takes as floats (numbers, lists, arrays, pandas
columns) and are broadcast together by NumPy's rules: the result is a float64 array of
their broadcast shape, or a float where both are single values. Units are the caller's:
v in length/time, D in length^2/time, k in 1/time. The column is prepared once per call
and the points evaluated without the interpreter's lock, large grids in a thread a core (up to 8);
Ctrl-C stops a long evaluation with KeyboardInterrupt.

D = 0 (or v * length / D above 1e32) is a sharp front carried at v, decaying by e^(-k x / v) on
its way in; at x = v t itself it takes the mean of its two sides. At t = 0 the column
holds its initial value, and x = 0 the inlet value.

Raises ValueError with ade1d-fit's message for a value it refuses in an option or a data
file: '--v must be 0 or above', '--length must be above 0', '--k needs a number: "nan"
is not a number'; a position or time by its index, 'x[3]: the position 1.5 lies beyond
the outlet at 1', 't[0, 2]: the time -1 is below 0'. D must be 0 or above (ade1d-fit,
which fits D, asks for more than 0).

Examples: ade1d.exact([0.25, 0.5, 1.0], 0.5, v=1.0, D=0.01) is a profile at t = 0.5;
ade1d.exact(np.linspace(0, 30, 61), times[:, None], v=0.3, D=0.02, length=30.0) a profile
for each time, one row each; ade1d.exact(30.0, times, ...) the breakthrough curve at the
outlet.)";

// What ade1d-fit says of an option's value it refuses, or "".
enum class Bound { any, zero_or_above, above_zero };
// The test for a finite number comes first and applies to every bound, Bound::any included, so the
// comparisons after it never see a NaN. Zero passes zero_or_above but not above_zero: "length"
// with 0.0 gives "--length must be above 0".
std::string option_refusal(const char* option, double value, Bound bound) {
  const std::string spelled = std::string("--") + option;
  if (!std::isfinite(value)) return spelled + " needs a number: " + non_number(value);
  if (bound == Bound::zero_or_above && value < 0.0) return spelled + " must be 0 or above";
  if (bound == Bound::above_zero && !(value > 0.0)) return spelled + " must be above 0";
  return "";
}

// Checks the options as the caller gave them, then scales the column to unit length. Only v and D
// are divided, since k is per time and holds no length: v = 0.3, D = 0.02 and length = 30 become
// 0.01 and 0.02 / 900, about 2.2e-5.
ScaledColumn checked_column(double v, double dispersion, double k, double inlet, double initial, double length,
                            bool semi_infinite) {
  const struct {
    const char* option;
    double value;
    Bound bound;
  } given[] = {{"v", v, Bound::zero_or_above},    {"D", dispersion, Bound::zero_or_above},
               {"k", k, Bound::zero_or_above},    {"inlet", inlet, Bound::any},
               {"initial", initial, Bound::any},  {"length", length, Bound::above_zero}};
  // The first refused option in the order of the table is the one reported, even when several are
  // wrong.
  for (const auto& g : given) {
    if (const std::string fault = option_refusal(g.option, g.value, g.bound); !fault.empty()) throw py::value_error(fault);
  }
  // The same division as ade1d-fit's, so that its exact route and this give the same bits.
  ScaledColumn column{{inlet, initial, v / length, dispersion / (length * length), k}, length, semi_infinite};
  // Finite options can still give unusable quotients, so the scaled values are tested again: with
  // length = 1e-200 the square underflows to 0, and D / 0 is infinite, or NaN when D is 0 too.
  if (!exact_solution_defined(column.unit)) {
    throw py::value_error("--length is so small that v / length or D / length^2 is out of the range of numbers");
  }
  return column;
}

}  // namespace

// x and t stay plain Python objects here and go on unconverted to exact_on_grid. Everything after
// them is keyword-only, so the run of doubles cannot be mixed up by position; v and D have no
// default and must be given.
void add_exact_binding(py::module_& m) {
  m.def(
      "exact",
      [](const py::object& x, const py::object& t, double v, double dispersion, double k, double inlet, double initial,
         double length, bool semi_infinite) {
        // checked_column runs before exact_on_grid is entered, so a refused option is reported
        // ahead of any fault in x or t.
        return exact_on_grid(checked_column(v, dispersion, k, inlet, initial, length, semi_infinite), x, t);
      },
      py::arg("x"), py::arg("t"), py::kw_only(), py::arg("v"), py::arg("D"), py::arg("k") = 0.0,
      py::arg("inlet") = 1.0, py::arg("initial") = 0.0, py::arg("length") = 1.0, py::arg("semi_infinite") = false,
      EXACT_DOC);
}

}  // namespace ade1d
