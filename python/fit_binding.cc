#include "python/bindings.h"

namespace ade1d {

void add_fit_binding(pybind11::module_& m) { (void)m; }

}  // namespace ade1d
