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

}  // namespace

}  // namespace ade1d
