// The time loop: each pass counts the step, sets its time and levels, advances the
// profile and prints it when due; it ends after the first step that reaches time_max.
#pragma once
#include "io/run_channels.h"
#include "output/profile_printing.h"
#include "problem/parameters.h"
#include "solver/solver_state.h"
#include "solver/time_loop_state.h"

// Steps from step_count + 1 until the first step whose time_now reaches time_max.
void run_time_loop(TimeLoopState& loop, PrintSchedule& schedule, SolverState& s,
                   const ProblemParameters& p, const RunChannels& channels);
