/*
 * Decides when a run's progress is next due and puts it into words. start_progress sets next_look,
 * and look_at_progress, called when the loop gets there, stores the step count or writes a line,
 * then moves next_look on. The text functions append to a string the caller owns, so one buffer
 * serves the whole run.
 */
#include "run/progress.h"

#include <chrono>
#include <cmath>
#include <string>

#include "io/standard_error.h"
#include "problem/time_rules.h"

namespace ade1d {

namespace {

// The steady clock does not jump when the system time is set; only differences between two
// readings mean anything.
double clock_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Appends the decimal digits of n >= 0, at least width of them.
void append_number(std::string& text, int64_t n, int width = 1) {
  // Digits come out last first and are copied back in reverse. The loop runs at least once, so 0
  // gives "0", and width 2 makes 5 into "05".
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 || count < width);
  while (count > 0) text += digits[--count];
}

// m:ss, or h:mm:ss from an hour on.
void append_clock(std::string& text, double seconds) {
  // Fractions of a second are dropped: 3725.9 gives 1:02:05.
  const auto whole = static_cast<int64_t>(seconds);
  if (whole >= 3600) {
    append_number(text, whole / 3600);
    text += ':';
    append_number(text, whole / 60 % 60, 2);
  } else {
    append_number(text, whole / 60);
  }
  text += ':';
  append_number(text, whole % 60, 2);
}

// The first step of the tenth after the ones shown.
int64_t tenth_step(const RunProgress& progress) {
  // Rounded up, so the tenth is really reached: of 25 steps the first tenth is (25 + 9) / 10 =
  // step 3, the second (50 + 9) / 10 = step 5.
  const int64_t step = (progress.total_steps * (progress.tenths_shown + 1) + 9) / 10;
  return step < 1 ? 1 : step;
}

}  // namespace

void set_progress_text(std::string& text, std::string_view label, int64_t step, int64_t total,
                       double elapsed_seconds) {
  text.assign(label);
  text += ": step ";
  append_number(text, step);
  text += " of ";
  append_number(text, total);
  text += " (";
  // A total of 0 shows 0% instead of dividing by it.
  append_number(text, total > 0 ? step * 100 / total : 0);
  text += "%), ";
  append_times(text, step, total, elapsed_seconds);
}

void append_times(std::string& text, int64_t done, int64_t total, double elapsed_seconds) {
  append_clock(text, elapsed_seconds);
  text += " elapsed";
  if (done > 0 && done < total) {
    text += ", ";
    // Assumes the rate so far holds: 12 seconds for 1200 of 4000 steps leaves 12 * 2800 / 1200 =
    // 28.
    append_clock(text, elapsed_seconds * static_cast<double>(total - done) / static_cast<double>(done));
    text += " left";
  }
}

void start_progress(RunProgress& progress, ProgressMode mode, std::string_view label, const ProblemParameters& p,
                    StepCounter* counter) {
  progress.mode = mode;
  // Beyond any 32-bit step count, so without progress the look never comes due.
  progress.next_look = INT64_MAX;
  progress.counter = counter;
  if (mode == ProgressMode::none) return;
  if (mode == ProgressMode::counter) {
    // Relaxed order is enough, as the counts stand alone and no other data is published through
    // them.
    counter->total.store(last_step_of_run(p.dt, p.time_max), std::memory_order_relaxed);
    progress.next_look = PROGRESS_LOOK_STEPS;
    return;
  }
  progress.label = std::string(label);
  progress.line.reserve(progress.label.size() + 100);
  progress.total_steps = last_step_of_run(p.dt, p.time_max);
  progress.tenths_shown = 0;
  progress.started = clock_seconds();
  progress.next_look = tenth_step(progress);
}

void look_at_progress(RunProgress& progress, int32_t step_count) {
  if (progress.mode == ProgressMode::counter) {
    progress.counter->done.store(step_count, std::memory_order_relaxed);
    // The sum is made in 64 bits, so it cannot overflow near the largest step count.
    progress.next_look = step_count + PROGRESS_LOOK_STEPS;
    return;
  }
  // ProgressMode::log: a line for each tenth reached.
  const double elapsed = clock_seconds() - progress.started;
  while (progress.tenths_shown < 10 && tenth_step(progress) <= step_count) ++progress.tenths_shown;
  // One line covers all tenths passed at this step: of 5 steps, step 1 reaches two tenths and the
  // next look is at step 2.
  set_progress_text(progress.line, progress.label, step_count, progress.total_steps, elapsed);
  progress.line += '\n';
  write_standard_error(progress.line);
  progress.next_look = progress.tenths_shown < 10 ? tenth_step(progress) : INT64_MAX;
}

void set_batch_progress_text(std::string& text, const BatchSteps& b, double elapsed_seconds) {
  text.clear();
  append_number(text, b.runs_done);
  text += " of ";
  append_number(text, b.runs);
  text += " runs done, ";
  if (b.runs_known > 0 && b.steps_known > 0) {
    // The runs not yet known, each as long as the mean of those known.
    const double mean = static_cast<double>(b.steps_known) / static_cast<double>(b.runs_known);
    // With 2 of 4 runs known at 5000 steps together, the mean is 2500 and the total 5000 + 2 *
    // 2500 = 10000.
    const auto total = b.steps_known + static_cast<int64_t>(std::llround(mean * static_cast<double>(b.runs - b.runs_known)));
    append_number(text, b.steps_done);
    text += " of ";
    append_number(text, total);
    text += " steps (";
    append_number(text, b.steps_done * 100 / total);
    text += "%), ";
    append_times(text, b.steps_done, total, elapsed_seconds);
    return;
  }
  // With 0 done, append_times gives the elapsed time alone.
  append_times(text, 0, 0, elapsed_seconds);
}

}  // namespace ade1d
