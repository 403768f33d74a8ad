#include "output/profile_printing.h"

#include <algorithm>
#include <array>
#include <span>

#include "io/free_input.h"
#include "io/record_format.h"
#include "output/profile_records.h"
#include "problem/time_rules.h"

namespace ade1d {

namespace {

// Parsed at start-up, so that printing a block inside the time loop allocates nothing.
const RecordFormat time_records = parse_format(time_records_notation());
const RecordFormat value_records = parse_format(value_records_notation());

BlockCopy* block_copy = nullptr;

void copy_block(BlockCopy& copy, const TimeLoopState& loop, const GridVector& level, int32_t ir) {
  if (copy.blocks >= copy.block_room || copy.value_room - copy.values_used < ir) {
    copy.full = true;
    return;
  }
  copy.times[copy.blocks] = loop.time_now;
  copy.steps[copy.blocks] = loop.step_count;
  std::copy(level.begin() + 1, level.begin() + 1 + ir, copy.values + copy.values_used);
  copy.values_used += ir;
  ++copy.blocks;
}

}  // namespace

void reset_print_schedule(PrintSchedule& schedule) {
  schedule.print_count = 0;
  schedule.next_print_time = 0.0f;
}

void print_if_due(PrintSchedule& schedule, const TimeLoopState& loop, const SolverState& s,
                  const ProblemParameters& p, const RunChannels& channels) {
  if (!print_due(schedule.next_print_time, p.half_dt, loop.time_now)) {
    schedule.step_printed = false;
    return;
  }
  // One increment per block, never catching up with time_now: an increment of at most dt
  // prints every step.
  schedule.print_count = schedule.print_count + 1;
  schedule.next_print_time = scheduled_print_time(schedule.print_count, p.print_increment);
  write_profile_block(loop, s, p, channels.out_unit);
  schedule.step_printed = true;
  if (channels.out_unit == CONSOLE_OUT && channels.console_pauses) console_pause();
}

void finish_printing(const PrintSchedule& schedule, const TimeLoopState& loop, const SolverState& s,
                     const ProblemParameters& p, const RunChannels& channels) {
  // The last step's block needs no pause: nothing follows it but the final message.
  if (!schedule.step_printed) write_profile_block(loop, s, p, channels.out_unit);
  write_free_text(channels.out_unit, FINAL_MESSAGE);
}

void write_profile_block(const TimeLoopState& loop, const SolverState& s, const ProblemParameters& p,
                         int32_t out_unit) {
  write_formatted(out_unit, time_records, {item(loop.time_now), item(loop.step_count)});

  // Points 1, 1 + s, 1 + 2s, ... up to ir: the outlet shows only when ir - 1 is a multiple of s.
  const int32_t stride = p.print_stride;
  const int32_t count = printed_point_count(p.ir, stride);
  const GridVector& level = s.profile.level[static_cast<std::size_t>(loop.new_level)];
  std::array<FormatItem, MAX_GRID_POINTS> values;
  for (int32_t k = 0; k < count; ++k) {
    values[static_cast<std::size_t>(k)] = item(level[static_cast<std::size_t>(1 + k * stride)]);
  }
  write_formatted(out_unit, value_records,
                  std::span<const FormatItem>(values.data(), static_cast<std::size_t>(count)));
  if (block_copy != nullptr) copy_block(*block_copy, loop, level, p.ir);
}

void copy_blocks_to(BlockCopy* copy) { block_copy = copy; }

void console_pause() {
  write_free_text(CONSOLE_OUT, "Enter a Character to Continue ");
  // Any line continues the run, an empty one included; the character is not used.
  char answer = ' ';
  read_text_field(CONSOLE_IN, 1, &answer);
}

}  // namespace ade1d
