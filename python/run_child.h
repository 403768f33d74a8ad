// A run as ade1d-run makes it for a parameter file with the results in a file, in a process
// of its own forked from this one (the run's state is the process's), with nothing on disk
// and no program started: the parameter file, the output file and the run's standard error
// are files in memory with no name, and the solver's own values of each block come back
// through memory shared with the run (output/profile_printing.h). The run never touches
// the interpreter: it is forked from a thread that holds no Python lock and leaves by _exit.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/output_reader.h"
#include "problem/parameters.h"

namespace ade1d {

// A run's records are held up to this size, the most ade1d-plot reads of an output file;
// a run that writes more is stopped there.
constexpr std::size_t MAX_RUN_RECORDS = MAX_RUN_OUTPUT_SIZE;

struct ChildRun {
  std::string failure;       // not empty: no run was made, and why ("cannot ...: reason")
  bool interrupted = false;  // stop was set: the run was ended at once, nothing else holds
  int wait_status = 0;       // as waitpid gives it
  std::string records;       // its output file
  bool records_cut = false;  // it reached MAX_RUN_RECORDS and was stopped there
  std::string messages;      // its standard error
  // The solver's values of each block, in order: its time, its step count, and the level
  // at every grid point (ir a block).
  std::vector<float> times;
  std::vector<int32_t> steps;
  std::vector<float> values;
  bool copy_cut = false;     // a block found no room (never before the records' limit)
};

// Runs the parameter file parameter_text, whose values are p (ir and the print schedule
// size the room for the blocks), to its end or, once stop is set, ends it at once. The
// run's messages name its parameter file "parameters" and its output file "records":
// "parameters:10: Warning the problem is unstable".
ChildRun run_in_child(const std::string& parameter_text, const ProblemParameters& p, const std::atomic<bool>& stop);

}  // namespace ade1d
