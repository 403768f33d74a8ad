// ade1d-run: runs ade1d on input parameter files without the dialog.
#include "batch/batch_program.h"

using namespace ade1d;

int main(int argc, char** argv) { return run_batch_program(argc, argv); }
