// The ade1d-plot program: reads an output file of ade1d (and, with --params, the run's
// input parameter file), writes the figures and the comparison with the exact solution.
#pragma once

namespace ade1d {

// The whole program; returns the exit status: 0 done, 2 input refused or output not written.
int run_plot_program(int argc, char** argv);

}  // namespace ade1d
