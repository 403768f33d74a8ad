#include "run/time_loop.h"

#include <cstdint>

#include "problem/time_rules.h"
#include "solver/solver_frame.h"

namespace ade1d {

namespace {

// The number of the step after step n. The dialog lets a run reach step 2147483647, whose
// successor wraps to a negative number; time_level gives 2 for it, the level after an odd step.
int32_t next_step_number(int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n) + 1u); }

}  // namespace

void run_time_loop(TimeLoopState& loop, PrintSchedule& schedule, SolverState& s,
                   const ProblemParameters& p, const RunChannels& channels, RunProgress& progress) {
  // The end test follows the body, so at least one step is taken whatever time_max is.
  do {
    loop.step_count = loop.step_count + 1;
    // From the counter at every step, never by adding dt: no drift over many steps.
    loop.time_now = step_time(loop.step_count, p.dt);
    loop.old_level = time_level(loop.step_count);
    loop.new_level = time_level(next_step_number(loop.step_count));
    advance_step(s, p, loop.old_level, loop.new_level);
    print_if_due(schedule, loop, s, p, channels);
    if (loop.step_count >= progress.next_look) look_at_progress(progress, loop.step_count);
  } while (!(loop.time_now >= p.time_max));
}

}  // namespace ade1d
