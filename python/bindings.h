// The parts of the Python module `ade1d._ade1d`, each adding its functions and types to the
// module: the runs of the schemes, the exact solution and the fitted models, and the fit.
#pragma once
#include <pybind11/pybind11.h>

namespace ade1d {

void add_run_binding(pybind11::module_& m);
void add_exact_binding(pybind11::module_& m);
void add_fit_binding(pybind11::module_& m);

}  // namespace ade1d
