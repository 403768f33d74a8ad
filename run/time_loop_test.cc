// The time loop with its print schedule, run from the set-up to the normal stop: which
// steps are printed, where the console pauses, where the loop ends, and that a whole run's
// loop allocates nothing (every operator new of this test binary is counted).
#include "run/time_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "io/allocation_count_testing.h"
#include "io/channels.h"
#include "io/free_input.h"
#include "output/printing_testing.h"
#include "problem/report.h"
#include "solver/solver_frame.h"
#include "solver/solver_testing.h"

namespace ade1d {

namespace {

struct RunState {
  ProblemParameters p;
  SolverState s;
  TimeLoopState loop;
  PrintSchedule schedule;
  RunProgress progress;
};

RunState problem(int32_t ir, float dt, float time_max, float print_increment) {
  RunState r;
  r.p = problem_for({.ir = ir, .dt = dt});
  r.p.time_max = time_max;
  r.p.print_increment = print_increment;
  r.p.print_stride = 1;
  init_profile(r.s, r.p);
  reset_print_schedule(r.schedule);
  setup_scheme(r.s, r.p);
  return r;
}

struct ScheduleCase {
  float dt;
  float time_max;
  float print_increment;
  std::string scheduled;  // the steps printed by the schedule, each followed by a pause
  int32_t final_step;     // the step of the block after the loop, 0 for none
  std::string last_time;  // the time field of the last block
};

// The last phases of a run, with the console on files: the loop, the final print, the stop.
// The parameters came from a file, channel 4, which is not open here: the pause reads the console.
[[noreturn]] void run_on_console(const std::string& input, const std::string& output, const ScheduleCase& c) {
  use_console_files(input, output);
  RunState r = problem(3, c.dt, c.time_max, c.print_increment);
  run_time_loop(r.loop, r.schedule, r.s, r.p, {INPUT_FILE, CONSOLE_OUT}, r.progress);
  finish_printing(r.schedule, r.loop, r.s, r.p, {INPUT_FILE, CONSOLE_OUT});
  stop_normal();
}

// What the console showed: the scheduled blocks are those followed by a pause.
ScheduleCase shown(const std::string& console, const ScheduleCase& c) {
  ScheduleCase seen{c.dt, c.time_max, c.print_increment, "", 0, ""};
  std::vector<int32_t> blocks;
  std::vector<bool> paused;
  std::istringstream lines(console);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t steps = line.find("Number of time steps=");
    if (steps != std::string::npos) {
      blocks.push_back(std::stoi(line.substr(steps + 21)));
      paused.push_back(false);
      std::istringstream time(line.substr(line.find("Time=") + 5));
      time >> seen.last_time;
    } else if (line.find("Enter a Character to Continue ") != std::string::npos && !paused.empty()) {
      paused.back() = true;
    }
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (paused[i]) {
      seen.scheduled += (seen.scheduled.empty() ? "" : " ") + std::to_string(blocks[i]);
    } else {
      seen.final_step = blocks[i];
      if (i + 1 != blocks.size()) seen.scheduled += " (unpaused " + std::to_string(blocks[i]) + ")";
    }
  }
  return seen;
}

TEST(TimeLoop, PrintsOnTheScheduleAndEndsAtTheFirstStepReachingTheFinishTime) {
  const std::string every_step = "1 2 3 4 5 6 7 8 9 10";
  const std::vector<ScheduleCase> cases = {
      {0.1f, 1.0f, 0.2f, "1 2 4 6 8 10", 0, "1.00"},
      // Step 2 reaches 0.25 - dt/2 exactly; step 7 lies just below 0.75 - dt/2 in double.
      {0.1f, 1.0f, 0.25f, "1 2 5 8 10", 0, "1.00"},
      {0.1f, 2.0f, 0.3f, "1 3 6 9 12 15 18", 20, "2.00"},
      {0.3f, 1.0f, 0.5f, "1 2 3", 4, "1.20"},
      // An increment of at most dt prints every step: the schedule never catches up.
      {0.1f, 1.0f, 0.0f, every_step, 0, "1.00"},
      {0.1f, 1.0f, -1.0f, every_step, 0, "1.00"},
      {0.1f, 1.0f, 0.05f, every_step, 0, "1.00"},
      {0.1f, 1.0f, 5.0f, "1", 10, "1.00"},
      // At least one step, whatever the finish time.
      {0.1f, 0.1f, 0.2f, "1", 0, ".100"},
      {0.1f, 0.05f, 0.2f, "1", 0, ".100"},
      {0.1f, 0.0f, 0.2f, "1", 0, ".100"},
      {0.1f, -1.0f, 0.2f, "1", 0, ".100"},
      // 3 * dt rounds to the finish time as read: three steps, not four.
      {0.1f, 0.3f, 0.1f, "1 2 3", 0, ".300"},
      // The time comes from the counter: 10000 additions of dt would drift below 1000.
      {0.1f, 1000.0f, 2000.0f, "1", 10000, ".100E+04"},
  };
  for (const ScheduleCase& c : cases) {
    ScratchDirectory dir;
    const std::string input = dir.file("keys.in");
    const std::string output = dir.file("console.out");
    write_file(input, std::string(40, '\n'));
    EXPECT_EXIT(run_on_console(input, output, c), testing::ExitedWithCode(0), "");
    const ScheduleCase seen = shown(read_file(output), c);
    const std::string what = "dt " + std::to_string(c.dt) + ", time_max " + std::to_string(c.time_max) +
                             ", increment " + std::to_string(c.print_increment);
    EXPECT_EQ(seen.scheduled, c.scheduled) << what;
    EXPECT_EQ(seen.final_step, c.final_step) << what;
    EXPECT_EQ(seen.last_time, c.last_time) << what;
  }
}

// Before the loop a run has read the dialog's answers from the console and written the
// parameter report to its output channel; from then on the loop, its blocks, the pauses on
// the console, the progress lines and the final message allocate nothing.
[[noreturn]] void count_loop_allocations(const ScratchDirectory& dir, int32_t out_unit, ProgressMode mode) {
  write_file(dir.file("keys.in"), std::string(100, '\n'));
  use_console_files(dir.file("keys.in"), dir.file("console.out"));
  if (out_unit == OUTPUT_FILE) open_channel(OUTPUT_FILE, dir.file("results.out"), OpenStatus::new_file);
  char answer = ' ';
  read_text_field(CONSOLE_IN, 1, &answer);
  RunState r = problem(MAX_GRID_POINTS, 0.001f, 10.0f, 0.25f);
  write_parameter_report(r.p, out_unit);
  StepCounter counter;
  start_progress(r.progress, mode, "a label longer than a short string holds", r.p, &counter);
  const long before = allocations_so_far();
  run_time_loop(r.loop, r.schedule, r.s, r.p, {4, out_unit}, r.progress);
  finish_printing(r.schedule, r.loop, r.s, r.p, {4, out_unit});
  const long during = allocations_so_far() - before;
  if (during != 0) {
    std::fprintf(stderr, "%ld allocations in %d steps\n", during, r.loop.step_count);
    std::_Exit(3);
  }
  stop_normal();
}

TEST(TimeLoop, AWholeRunsLoopAllocatesNothing) {
  for (int32_t out_unit : {OUTPUT_FILE, CONSOLE_OUT}) {
    for (ProgressMode mode : {ProgressMode::none, ProgressMode::log, ProgressMode::counter}) {
      ScratchDirectory dir;
      EXPECT_EXIT(count_loop_allocations(dir, out_unit, mode), testing::ExitedWithCode(0), "")
          << "out_unit " << out_unit << ", progress " << static_cast<int>(mode);
    }
  }
}

}  // namespace

}  // namespace ade1d
