// The progress of a run: the line that shows how far it is.
#include "run/progress.h"

#include <gtest/gtest.h>

#include <string>

namespace ade1d {

namespace {

TEST(Progress, TextShowsStepsPercentElapsedAndLeft) {
  const struct {
    int64_t step, total;
    double elapsed;
    const char* text;
  } cases[] = {
      {1200, 4000, 12.0, "run.in: step 1200 of 4000 (30%), 0:12 elapsed, 0:28 left"},
      {1, 3, 1.9, "run.in: step 1 of 3 (33%), 0:01 elapsed, 0:03 left"},
      {4000, 4000, 75.5, "run.in: step 4000 of 4000 (100%), 1:15 elapsed"},
      {0, 10, 0.0, "run.in: step 0 of 10 (0%), 0:00 elapsed"},
      {1, 2, 3725.0, "run.in: step 1 of 2 (50%), 1:02:05 elapsed, 1:02:05 left"},
      {1, 2147483647, 600.0, "run.in: step 1 of 2147483647 (0%), 10:00 elapsed, 357913941:00:00 left"},
  };
  std::string text;
  for (const auto& c : cases) {
    set_progress_text(text, "run.in", c.step, c.total, c.elapsed);
    EXPECT_EQ(text, c.text);
  }
}

// The batch's line: the runs not yet known count the mean of those known, so the time left
// is the rate of all runs together applied to the steps to come.
TEST(Progress, BatchTextCountsEveryRunAtTheRateOfTheWholeBatch) {
  const struct {
    BatchSteps batch;
    double elapsed;
    const char* text;
  } cases[] = {
      // Two runs of 1000 under way together, 500 steps each in 10 s: both end in 10 s more.
      {{.runs = 2, .runs_done = 0, .steps_done = 1000, .steps_known = 2000, .runs_known = 2}, 10.0,
       "0 of 2 runs done, 1000 of 2000 steps (50%), 0:10 elapsed, 0:10 left"},
      // One of 1000 done and one of 3000 under way; two more not yet known, 2000 each.
      {{.runs = 4, .runs_done = 1, .steps_done = 2000, .steps_known = 4000, .runs_known = 2}, 5.0,
       "1 of 4 runs done, 2000 of 8000 steps (25%), 0:05 elapsed, 0:15 left"},
      {{.runs = 3, .runs_done = 3, .steps_done = 900, .steps_known = 900, .runs_known = 3}, 61.0,
       "3 of 3 runs done, 900 of 900 steps (100%), 1:01 elapsed"},
      // No total known yet, or only runs refused before a step.
      {{.runs = 4}, 1.5, "0 of 4 runs done, 0:01 elapsed"},
      {{.runs = 2, .runs_done = 1, .runs_known = 1}, 2.0, "1 of 2 runs done, 0:02 elapsed"},
  };
  std::string text;
  for (const auto& c : cases) {
    set_batch_progress_text(text, c.batch, c.elapsed);
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace

}  // namespace ade1d
