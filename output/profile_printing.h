// Profile printing: the print schedule, the profile blocks on out_unit, the console
// pause after a scheduled block on the console, and the final block and message.
#pragma once
#include <cstdint>
#include "io/run_channels.h"
#include "problem/parameters.h"
#include "solver/solver_state.h"
#include "solver/time_loop_state.h"

namespace ade1d {

struct PrintSchedule {
  int32_t print_count = 0;        // scheduled blocks printed so far
  float next_print_time = 0.0f;   // print_count * print_increment
  bool step_printed = false;      // the step just taken was printed by the schedule
};

// print_count = 0 and next_print_time = 0, so the first step is always printed.
void reset_print_schedule(PrintSchedule& schedule);
// After a step: prints level new_level when next_print_time - half_dt (in double) <= time_now,
// then moves next_print_time on by one print_increment and, on the console, pauses
// (unless the channels say the run does not).
void print_if_due(PrintSchedule& schedule, const TimeLoopState& loop, const SolverState& s,
                  const ProblemParameters& p, const RunChannels& channels);
// After the loop: the last step's block unless it was printed, then " Stopping for final time".
void finish_printing(const PrintSchedule& schedule, const TimeLoopState& loop, const SolverState& s,
                     const ProblemParameters& p, const RunChannels& channels);
// The time record group and the values of every print_stride-th point, five to a record;
// needs 1 <= ir <= MAX_GRID_POINTS and print_stride >= 1. Allocates nothing.
void write_profile_block(const TimeLoopState& loop, const SolverState& s, const ProblemParameters& p,
                         int32_t out_unit);
// "Enter a Character to Continue " on channel 6, then one line read from channel 5.
void console_pause();

}  // namespace ade1d
