// A single run of ade1d-run, in the process of its own that makes it: the channels opened
// as the plan says, then the run ade1d makes after its dialog.
#pragma once
#include <string>

#include "batch/batch_options.h"
#include "batch/staged_output.h"
#include "run/progress.h"

namespace ade1d {

struct RunPlan {
  std::string parameter_file;
  std::string parameter_name;  // the name its messages show; empty: parameter_file
  Destination destination = Destination::file;
  std::string output_path;  // a file destination: where the records are written
  std::string output_name;  // ... and the name its messages show
  OutputOpening output_opening = OutputOpening::created;
  ProgressMode progress = ProgressMode::none;
  StepCounter* counter = nullptr;  // ProgressMode::counter: where the run stores its steps
  int printer_turn = -1;           // the printer: the job is spooled once this is readable
};

// The parameter file on channel 4, the results on the console (channel 6, no pauses), the
// printer or the output file; the messages on standard error; then the run. Never returns:
// the run ends with its exit status, 0 or 1.
[[noreturn]] void make_run(const RunPlan& plan);

}  // namespace ade1d
