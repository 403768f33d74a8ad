// ade1d-run: runs ade1d on input parameter files without the dialog.
#pragma once

namespace ade1d {

// The whole program from its command line; returns the exit status.
int run_batch_program(int argc, char** argv);

}  // namespace ade1d
