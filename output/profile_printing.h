// Profile printing: the print schedule, the profile blocks on out_unit, the console
// pause after a scheduled block on the console, and the final block and message; and,
// for a caller that wants numbers rather than the records' five digits, each block's
// values as the solver holds them.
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
// needs 1 <= ir <= MAX_GRID_POINTS and print_stride >= 1. Allocates nothing. The block's
// values go to the copy set with copy_blocks_to too, if one is set.
void write_profile_block(const TimeLoopState& loop, const SolverState& s, const ProblemParameters& p,
                         int32_t out_unit);
// Room for the solver's own values of every block printed: the time and step count of the
// block and the new level at each grid point 1..ir (not only the printed ones), appended in
// the order of the blocks. The caller provides the room (memory shared with the process
// that made the run, say) and reads it after the run; a block that finds no room is not
// copied, and sets full.
struct BlockCopy {
  float* times = nullptr;    // room for block_room blocks
  int32_t* steps = nullptr;  // ... and their step counts
  float* values = nullptr;   // room for value_room values, ir a block
  int64_t block_room = 0;
  int64_t value_room = 0;
  int64_t blocks = 0;       // blocks copied
  int64_t values_used = 0;  // values copied
  bool full = false;
};

// Every block written from now on is also copied to copy; nullptr (the start): to nowhere.
void copy_blocks_to(BlockCopy* copy);

// "Enter a Character to Continue " on channel 6, then one line read from channel 5.
void console_pause();

}  // namespace ade1d
