// How far a long run is, on standard error: the steps done of the total, the time elapsed
// and the time left. The time loop compares its step count with next_look and calls
// look_at_progress only when it is reached, so a run without progress costs one compare
// a step, and the clock is read every PROGRESS_LOOK_STEPS steps at most.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "problem/parameters.h"

namespace ade1d {

enum class ProgressMode {
  none,
  terminal,  // one line, drawn over itself a few times a second once the run has taken a second
  log,       // a line of its own at each tenth of the run
};

constexpr int64_t PROGRESS_LOOK_STEPS = 1024;

struct RunProgress {
  ProgressMode mode = ProgressMode::none;
  int64_t next_look = INT64_MAX;  // the step at which the loop next calls look_at_progress
  int64_t total_steps = 0;
  int tenths_shown = 0;           // log: the tenths of the run already written
  double started = 0.0;           // seconds on the steady clock
  double last_drawn = 0.0;
  std::string label;              // the parameter file, as the line names it
  std::string line;               // the text shown, its room reserved at the start
};

// Before the loop: the clock started and the first look set; nothing for ProgressMode::none.
void start_progress(RunProgress& progress, ProgressMode mode, std::string_view label, const ProblemParameters& p);

// When step_count has reached next_look: draws or writes the line when it is due, and
// sets the next look. Allocates nothing.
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

}  // namespace ade1d
