// ade1d-run: runs ade1d on input parameter files without the dialog.
#include "batch/batch_program.h"

#include <new>

#include "cli/out_of_memory.h"

using namespace ade1d;

int main(int argc, char** argv) {
  try {
    return run_batch_program(argc, argv);
  } catch (const std::bad_alloc&) {
    return out_of_memory("ade1d-run");
  }
}
