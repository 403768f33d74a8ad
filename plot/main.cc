// ade1d-plot: figures of an ade1d output file, with the exact solution of the same run.
#include "plot/plot_program.h"

#include <new>

#include "cli/out_of_memory.h"

using namespace ade1d;

int main(int argc, char** argv) {
  try {
    return run_plot_program(argc, argv);
  } catch (const std::bad_alloc&) {
    return out_of_memory("ade1d-plot");
  }
}
