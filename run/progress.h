// How far a long run is: for logs, a line on standard error at each tenth of the run with
// the steps done of the total, the time elapsed and the time left; for the batch runner's
// progress line, the steps stored where it reads them. The time loop compares its step
// count with next_look and calls look_at_progress only when it is reached, so a run
// without progress costs one compare a step.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "problem/parameters.h"

namespace ade1d {

enum class ProgressMode {
  none,
  log,       // a line of its own at each tenth of the run
  counter,   // no line: the steps stored in a StepCounter another process shows (ade1d-run's)
};

// A run's steps as the batch runner sees them, in memory it shares with the run: total is
// set once the parameter file is read (0 before), done every PROGRESS_LOOK_STEPS steps.
struct StepCounter {
  std::atomic<int64_t> total{0};
  std::atomic<int64_t> done{0};
};

constexpr int64_t PROGRESS_LOOK_STEPS = 1024;

struct RunProgress {
  ProgressMode mode = ProgressMode::none;
  int64_t next_look = INT64_MAX;  // the step at which the loop next calls look_at_progress
  int64_t total_steps = 0;
  int tenths_shown = 0;           // log: the tenths of the run already written
  double started = 0.0;           // seconds on the steady clock
  std::string label;              // the parameter file, as the line names it
  std::string line;               // the text shown, its room reserved at the start
  StepCounter* counter = nullptr; // ProgressMode::counter: where the steps are stored
};

// Before the loop: the clock started and the first look set; nothing for ProgressMode::none.
// ProgressMode::counter requires counter, and stores the run's total steps in it.
void start_progress(RunProgress& progress, ProgressMode mode, std::string_view label, const ProblemParameters& p,
                    StepCounter* counter = nullptr);

// When step_count has reached next_look: writes the line or stores the steps, and sets the
// next look. Allocates nothing.
void look_at_progress(RunProgress& progress, int32_t step_count);

// Appends "0:12 elapsed, 0:28 left" for done of total after elapsed seconds, the time left
// only while 0 < done < total; times as m:ss, or h:mm:ss from an hour on. Allocates
// nothing within text's capacity.
void append_times(std::string& text, int64_t done, int64_t total, double elapsed_seconds);

// Sets text to the progress text: "run.in: step 1200 of 4000 (30%), 0:12 elapsed, 0:28 left";
// the time left is missing before the first step and after the last. Within text's
// capacity when it holds the label and 100 more characters, it allocates nothing.
void set_progress_text(std::string& text, std::string_view label, int64_t step, int64_t total,
                       double elapsed_seconds);

// How far a batch of runs is, all its runs together.
struct BatchSteps {
  int64_t runs = 0;         // in the batch
  int64_t runs_done = 0;
  int64_t steps_done = 0;   // of the runs done and under way
  int64_t steps_known = 0;  // the total steps of the runs whose total is known
  int64_t runs_known = 0;   // ... and how many they are, the runs done among them
};

// Sets text to the batch's progress text:
//   "1 of 4 runs done, 2500 of 10000 steps (25%), 0:12 elapsed, 0:36 left"
// A run whose total is not known yet counts the mean total of those known, so the time
// left is the rate of the whole batch, every run under way together, applied to the steps
// still to come. Without any known total: "0 of 4 runs done, 0:01 elapsed".
void set_batch_progress_text(std::string& text, const BatchSteps& batch, double elapsed_seconds);

}  // namespace ade1d
