// The run's time rules against schedules worked out by hand, and against the loop's own
// walk a step at a time.
#include "problem/time_rules.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ade1d {

namespace {

// The loop's own rule, a step at a time: the first step whose stored time reaches time_max.
int32_t counted_steps(float dt, float time_max) {
  int32_t n = 0;
  do ++n;
  while (!(step_time(n, dt) >= time_max));
  return n;
}

TEST(TimeRules, LastStepIsTheOneTheLoopEndsAt) {
  const struct {
    float dt, time_max;
    int32_t steps;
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
      {0.5f, 2e9f, 0},                    // beyond the counter
      {0.0f, 1.0f, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(last_step_of_run(c.dt, c.time_max), c.steps) << c.dt << " " << c.time_max;
  }
  std::mt19937 random(7);
  std::uniform_real_distribution<float> dt(1e-4f, 1.0f), steps(0.0f, 3000.0f);
  for (int i = 0; i < 2000; ++i) {
    const float d = dt(random);
    const float time_max = d * steps(random);
    EXPECT_EQ(last_step_of_run(d, time_max), counted_steps(d, time_max)) << d << " " << time_max;
  }
}

TEST(TimeRules, StepCapOfTheCounter) {
  EXPECT_FALSE(run_exceeds_step_cap(0.5f, 1073741760.0f));  // 2147483520 steps
  EXPECT_TRUE(run_exceeds_step_cap(0.5f, 1073741824.0f));   // 2147483648 steps
  EXPECT_TRUE(run_exceeds_step_cap(1e-30f, 1.0f));
  EXPECT_TRUE(run_exceeds_step_cap(1.0f, 3e9f));
}

// The steps the schedule prints, a step at a time as the printing does, with the final
// block after the last step when that was not printed.
std::vector<int32_t> printed_steps(float dt, float time_max, float print_increment) {
  const float half_dt = static_cast<float>(0.5 * double{dt});
  const int32_t last = last_step_of_run(dt, time_max);
  std::vector<int32_t> steps;
  int32_t count = 0;
  float next = 0.0f;
  for (int32_t n = 1; n <= last; ++n) {
    if (!print_due(next, half_dt, step_time(n, dt))) continue;
    steps.push_back(n);
    next = scheduled_print_time(++count, print_increment);
  }
  if (steps.back() != last) steps.push_back(last);
  return steps;
}

// The same schedule found block by block with first_due_step.
std::vector<int32_t> due_steps(float dt, float time_max, float print_increment) {
  const float half_dt = static_cast<float>(0.5 * double{dt});
  const int32_t last = last_step_of_run(dt, time_max);
  std::vector<int32_t> steps;
  for (int32_t count = 0, after = 0;; ++count) {
    const int32_t step = first_due_step(dt, half_dt, after, scheduled_print_time(count, print_increment));
    if (step == 0 || step > last) break;
    steps.push_back(step);
    after = step;
  }
  if (steps.back() != last) steps.push_back(last);
  return steps;
}

TEST(TimeRules, PrintScheduleOfTheRecords) {
  const struct {
    float dt, time_max, print_increment;
    std::vector<int32_t> steps;
  } cases[] = {
      {0.1f, 1.0f, 0.2f, {1, 2, 4, 6, 8, 10}},
      // Step 2 reaches 0.25 - half_dt; step 7 lies just below 0.75 - half_dt in double
      // (a difference rounded to float would make step 7 due).
      {0.1f, 1.0f, 0.25f, {1, 2, 5, 8, 10}},
      {0.1f, 2.0f, 0.3f, {1, 3, 6, 9, 12, 15, 18, 20}},
      {0.3f, 1.0f, 0.5f, {1, 2, 3, 4}},
      {0.1f, 0.5f, 0.0f, {1, 2, 3, 4, 5}},
      {0.1f, 0.5f, -1.0f, {1, 2, 3, 4, 5}},
      {0.1f, 0.5f, 0.05f, {1, 2, 3, 4, 5}},
      {0.1f, 1.0f, 5.0f, {1, 10}},
      {0.1f, 0.1f, 0.2f, {1}},
      {0.1f, 0.0f, 0.2f, {1}},
      {0.01f, 0.6f, 0.2f, {1, 20, 40, 60, 61}},  // 60 * 0.01 falls short of 0.6
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printed_steps(c.dt, c.time_max, c.print_increment), c.steps)
        << c.dt << " " << c.time_max << " " << c.print_increment;
    EXPECT_EQ(due_steps(c.dt, c.time_max, c.print_increment), c.steps)
        << c.dt << " " << c.time_max << " " << c.print_increment;
  }
  // The difference in double: 0.75f - 0.05f rounded to float equals the time of step 7.
  EXPECT_EQ(static_cast<float>(double{0.75f} - double{0.05f}), step_time(7, 0.1f));
  EXPECT_FALSE(print_due(0.75f, 0.05f, step_time(7, 0.1f)));
  EXPECT_TRUE(print_due(0.25f, 0.05f, step_time(2, 0.1f)));
}

}  // namespace

}  // namespace ade1d
