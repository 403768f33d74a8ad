// The program driver: one problem per start. Both front ends share the run: ade1d opens its
// channels through the channel selection dialog, the batch runner from its options.
#pragma once
#include <string_view>

#include "io/run_channels.h"
#include "run/progress.h"

namespace ade1d {

// ade1d: the console channels, the channel selection dialog, then the run; never returns
// (every run ends in a stop).
[[noreturn]] void run_program(int argc, char** argv);

// The run on channels a front end has opened: the parameter dialog from in_unit, the
// report, the time loop and the final print on out_unit, then the normal stop; its
// progress shown as asked, the line naming label (ProgressMode::counter: stored in counter).
[[noreturn]] void run_on_channels(const RunChannels& opened, ProgressMode progress_mode = ProgressMode::none,
                                  std::string_view label = {}, StepCounter* counter = nullptr);

}  // namespace ade1d
