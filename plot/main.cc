// ade1d-plot: figures of an ade1d output file, with the exact solution of the same run.
#include "plot/plot_program.h"

using namespace ade1d;

int main(int argc, char** argv) { return run_plot_program(argc, argv); }
