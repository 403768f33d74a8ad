// The scheduler of ade1d-run's many runs: each parameter file run in a process of its own
// (batch/single_run.h), -j at a time, the results and messages in the order of the files,
// and the exit status the highest of the runs' statuses.
#pragma once
#include <string>
#include <vector>

#include "batch/batch_options.h"

namespace ade1d {

// Runs every parameter file and returns the batch's exit status. Before a run: a missing
// parameter file is status 10 and an output file that exists, without --force, status 20,
// each with ade1d's message on standard error; neither stops the other runs.
int run_batch(const BatchOptions& options, const std::vector<std::string>& parameter_files);

}  // namespace ade1d
