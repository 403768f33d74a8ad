// ade1d-fit: transport parameters estimated from measured concentrations.
#include "fit/fit_program.h"

#include <new>

#include "cli/out_of_memory.h"

using namespace ade1d;

int main(int argc, char** argv) {
  try {
    return run_fit_program(argc, argv);
  } catch (const std::bad_alloc&) {
    return out_of_memory("ade1d-fit");
  }
}
