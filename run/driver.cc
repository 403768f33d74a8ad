/*
 * Carries one problem from its channels to the normal stop, on a single set of records in static
 * storage. run_program gets the channels from the dialog and run_on_channels does the rest: it
 * reads the parameters in stages, sets up the scheme, steps through time and finishes the
 * printing. Neither returns.
 */
#include "run/driver.h"

#include "io/channels.h"
#include "io/run_channels.h"
#include "output/profile_printing.h"
#include "problem/parameter_dialog.h"
#include "problem/parameters.h"
#include "run/channel_dialog.h"
#include "run/progress.h"
#include "run/time_loop.h"
#include "solver/solver_frame.h"
#include "solver/solver_state.h"
#include "solver/time_loop_state.h"

namespace ade1d {

namespace {
// The run's state, one instance of each record, in fixed storage for the whole run.
RunChannels channels;
ProblemParameters parameters;
SolverState solver;
TimeLoopState loop;
PrintSchedule schedule;
RunProgress progress;
}  // namespace

void run_program(int argc, char** argv) {
  set_command_line(argc, argv);
  // The dialog asks and is answered on these two channels, so they are opened before it starts.
  open_channel(CONSOLE_IN, "con", OpenStatus::none);
  open_channel(CONSOLE_OUT, "con", OpenStatus::none);

  RunChannels selected;
  select_channels(selected.in_unit, selected.out_unit);
  run_on_channels(selected);
}

void run_on_channels(const RunChannels& opened, ProgressMode progress_mode, std::string_view label,
                     StepCounter* counter) {
  channels = opened;
  read_grid_values(parameters, channels);
  init_profile(solver, parameters);  // as soon as ir is accepted: level 1 is what step 1 reads
  read_method_values(parameters, channels);

  // Loop state and print schedule are put back to their start before the time loop uses them.
  loop = TimeLoopState{};
  reset_print_schedule(schedule);

  read_increments(parameters, channels);
  read_restriction_and_report(parameters, channels);
  warn_of_unread_lines(channels);

  setup_scheme(solver, parameters);
  // Comes after the last parameter is read, as the total of steps is worked out from dt and
  // time_max.
  start_progress(progress, progress_mode, label, parameters, counter);
  run_time_loop(loop, schedule, solver, parameters, channels, progress);
  finish_printing(schedule, loop, solver, parameters, channels);
  stop_normal();
}

}  // namespace ade1d
