#include "plot/print_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/free_input.h"
#include "io/record_format.h"
#include "plot/plot_testing.h"
#include "problem/time_rules.h"

namespace ade1d {

namespace {

// ade1d run on a small column with these dt, finish time and printing increment.
ReadRun run(const std::string& dt, const std::string& finish, const std::string& increment) {
  const std::string params = "1\n0\n3\n" + dt + "\n" + finish + "\n0\n0.1\n1\n1\n0.5\n" + increment + "\n0.1\nn\n";
  return read_run(ade1d_output(params), params);
}

TEST(PrintSteps, TheScheduleGivesBackEveryPrintedStep) {
  struct Case {
    std::string dt, finish, increment;
    std::vector<int32_t> steps;  // as ade1d prints them
  };
  const std::vector<Case> cases = {
      {"0.1", "1.0", "0.2", {1, 2, 4, 6, 8, 10}},
      {"0.1", "1.0", "0.25", {1, 2, 5, 8, 10}},  // 0.75 falls due at step 8, not 7
      {"0.1", "2.0", "0.3", {1, 3, 6, 9, 12, 15, 18, 20}},
      {"0.3", "1.0", "0.5", {1, 2, 3, 4}},
      {"0.1", "0.5", "0", {1, 2, 3, 4, 5}},
      {"0.1", "1.0", "5", {1, 10}},
      {"0.01", "0.6", "0.2", {1, 20, 40, 60, 61}},  // 60 * 0.01 falls short of 0.6
  };
  for (const Case& c : cases) {
    ReadRun r = run(c.dt, c.finish, c.increment);
    std::vector<int32_t> printed;
    for (ProfileBlock& b : r.out.blocks) {
      printed.push_back(b.step_count);
      b.step_count = -1;  // as if the I6 field had overflowed
    }
    EXPECT_EQ(printed, c.steps) << c.dt << " " << c.finish << " " << c.increment;
    EXPECT_EQ(block_steps(r.out, r.p), c.steps) << c.dt << " " << c.finish << " " << c.increment;
  }
}

TEST(PrintSteps, AMillionStepsAndMoreFromTheSchedule) {
  // 1,200,000 steps: the blocks at 1.0 and at the end show asterisks for the step count.
  const ReadRun r = run("1e-6", "1.2", "0.25");
  ASSERT_EQ(r.out.blocks.size(), 6u);
  EXPECT_EQ(r.out.blocks[4].step_count, -1);
  const std::vector<int32_t> steps = block_steps(r.out, r.p);
  EXPECT_EQ(steps, (std::vector<int32_t>{1, 250000, 500000, 750000, 1000000, 1200000}));
  // Each step's time prints as the block's own time record does.
  const RecordFormat g10_3 = parse_format("G10.3");
  for (std::size_t n = 0; n < steps.size(); ++n) {
    const FormatItem items[] = {item(step_time(steps[n], r.p.dt))};
    const FreeValue printed = parse_free_real(format_records(g10_3, items).front());
    EXPECT_EQ(double{printed.real}, r.out.blocks[n].printed_time) << n;
  }
  EXPECT_EQ(last_step_of_run(r.p.dt, r.p.time_max), 1200000);
}

}  // namespace

}  // namespace ade1d
