// The ade1d-fit program: reads measured concentrations, fits the model, and writes the
// report on standard output and the outputs asked for, all or nothing.
#pragma once

namespace ade1d {

// The whole program; returns the exit status: 0 a converged fit of identifiable
// parameters, 1 a fit that did not converge or is not identifiable (its values are still
// reported and written) or that produced no values, 2 data or options refused or an
// output not written.
int run_fit_program(int argc, char** argv);

}  // namespace ade1d
