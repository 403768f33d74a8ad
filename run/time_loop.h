// The time loop: each pass counts the step, sets its time and levels, advances the
// profile and prints it when due; it ends after the first step that reaches time_max.
// How far it has come is shown only between steps and never changes what a step does.
#pragma once
#include "io/run_channels.h"
#include "output/profile_printing.h"
#include "problem/parameters.h"
#include "run/progress.h"
#include "solver/solver_state.h"
#include "solver/time_loop_state.h"

namespace ade1d {

// Steps from step_count + 1 until the first step whose time_now reaches time_max, looking
// at the progress when the step count reaches its next look.
void run_time_loop(TimeLoopState& loop, PrintSchedule& schedule, SolverState& s,
                   const ProblemParameters& p, const RunChannels& channels, RunProgress& progress);

}  // namespace ade1d
