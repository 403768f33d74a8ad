// The module ade1d._ade1d; the package ade1d re-exports what it holds.
#include <pybind11/pybind11.h>

#include "cli/program_output.h"
#include "python/bindings.h"

PYBIND11_MODULE(_ade1d, m) {
  m.doc() = "One-dimensional solute transport in a column: the schemes of ade1d, the exact solution, "
            "the models of ade1d-fit and the fit, on NumPy arrays.";
  m.attr("__version__") = ade1d::version_number();
  ade1d::add_run_binding(m);
  ade1d::add_exact_binding(m);
  ade1d::add_fit_binding(m);
}
