// The progress of a run: the steps it takes, decided by the stored times as the loop
// decides them, and the line that shows how far it is.
#include "run/progress.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "io/exact_product.h"

namespace ade1d {

namespace {

ProblemParameters run_of(float dt, float time_max) {
  ProblemParameters p;
  p.dt = dt;
  p.time_max = time_max;
  return p;
}

// The loop's own rule, a step at a time: the first step whose stored time reaches time_max.
int64_t counted_steps(const ProblemParameters& p) {
  int32_t n = 0;
  do ++n;
  while (!(exact_product(n, p.dt) >= p.time_max));
  return n;
}

TEST(Progress, StepsOfARunAreThoseTheLoopTakes) {
  const struct {
    float dt, time_max;
    int64_t steps;
  } cases[] = {
      {0.01f, 0.05f, 6},  // 5 * 0.01 rounds to just below 0.05
      {0.1f, 1.0f, 10},
      {0.1f, 0.3f, 3},
      {0.3f, 1.0f, 4},
      {0.1f, 0.05f, 1},
      {0.1f, 0.0f, 1},
      {0.1f, -1.0f, 1},
      {9.5367431640625E-07f, 0.95367431640625f, 1000000},
      {0.5f, 1073741760.0f, 2147483457},  // step 2147483456 ties to the float below
  };
  for (const auto& c : cases) {
    EXPECT_EQ(steps_of_run(run_of(c.dt, c.time_max)), c.steps) << c.dt << " " << c.time_max;
  }
  std::mt19937 random(7);
  std::uniform_real_distribution<float> dt(1e-4f, 1.0f), steps(0.0f, 3000.0f);
  for (int i = 0; i < 2000; ++i) {
    const float d = dt(random);
    const ProblemParameters p = run_of(d, d * steps(random));
    EXPECT_EQ(steps_of_run(p), counted_steps(p)) << p.dt << " " << p.time_max;
  }
}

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
