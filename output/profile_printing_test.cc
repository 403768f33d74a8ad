// Profile blocks and the final message as they reach an output file, byte for byte.
#include "output/profile_printing.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "io/channels.h"
#include "output/printing_testing.h"
#include "output/profile_records.h"

namespace ade1d {

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

// Records as a file holds them: each followed by carriage return and line feed.
std::string file_lines(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r + "\r\n";
  return bytes;
}

struct BlockCase {
  int32_t ir;
  int32_t stride;
  int32_t new_level;
  float time_now;
  int32_t step_count;
  std::vector<float> values;  // the new level at points 1..; empty: each point holds its number
  std::vector<std::string> records;
};

// The new level holds the values, the other level a value that must never show.
SolverState store_for(const BlockCase& c) {
  SolverState s;
  for (int32_t i = 1; i <= c.ir; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    s.profile.level[static_cast<std::size_t>(c.new_level)][at] =
        c.values.empty() ? static_cast<float>(i) : c.values[at - 1];
    s.profile.level[static_cast<std::size_t>(3 - c.new_level)][at] = -7.0f;
  }
  return s;
}

[[noreturn]] void print_block_to_file(const std::string& path, const BlockCase& c) {
  use_output_file(path);
  ProblemParameters p;
  p.ir = c.ir;
  p.print_stride = c.stride;
  write_profile_block({c.step_count, c.time_now, 3 - c.new_level, c.new_level}, store_for(c), p, 8);
  stop_normal();
}

TEST(ProfileBlock, WritesTheTimeRecordsAndEveryStrideThPointOfTheNewLevel) {
  const std::vector<BlockCase> cases = {
      {23, 1, 2, 0.5f, 5, {},
       {"", "", "", " Time=  .500          Number of time steps=     5", "",
        "    1.0000        2.0000        3.0000        4.0000        5.0000    ",
        "    6.0000        7.0000        8.0000        9.0000        10.000    ",
        "    11.000        12.000        13.000        14.000        15.000    ",
        "    16.000        17.000        18.000        19.000        20.000    ",
        "    21.000        22.000        23.000    "}},
      // Points 1, 3, ..., 23: the outlet shows, as 22 is a multiple of 2.
      {23, 2, 1, 1.2f, 4, {},
       {"", "", "", " Time=  1.20          Number of time steps=     4", "",
        "    1.0000        3.0000        5.0000        7.0000        9.0000    ",
        "    11.000        13.000        15.000        17.000        19.000    ",
        "    21.000        23.000    "}},
      // Points 1, 11, ..., 91: the outlet does not show. A time of 1000 takes the exponent
      // form, without the four trailing blanks of the fixed form, and a step count of seven
      // digits overflows its field.
      {100, 10, 2, 1000.0f, 1234567, {},
       {"", "", "", " Time=  .100E+04      Number of time steps=******", "",
        "    1.0000        11.000        21.000        31.000        41.000    ",
        "    51.000        61.000        71.000        81.000        91.000    "}},
      // An unstable run prints what it holds; nothing stops it.
      {6, 1, 2, 0.09999f, 999999, {1.0f, INF, -INF, std::nanf(""), 0.0000025f, -0.5f},
       {"", "", "", " Time=  .100E+00      Number of time steps=999999", "",
        "    1.0000               Inf          -Inf           NaN    .25000E-05",
        "   -.50000    "}},
      // The smallest grid: one record.
      {2, 1, 1, 0.1f, 1, {1.0f, 0.0f},
       {"", "", "", " Time=  .100          Number of time steps=     1", "",
        "    1.0000        .00000    "}},
  };
  for (const BlockCase& c : cases) {
    ScratchDirectory dir;
    const std::string path = dir.file("results.out");
    EXPECT_EXIT(print_block_to_file(path, c), testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(path), file_lines(c.records)) << "ir " << c.ir << ", stride " << c.stride;
    EXPECT_EQ(block_file_bytes(printed_point_count(c.ir, c.stride)), static_cast<int64_t>(read_file(path).size()));
  }
}

// Three blocks of 23 points, every second one printed, with room for two in the copy when
// copying: the child's status says whether the copy holds what the solver held.
[[noreturn]] void copy_blocks_to_file(const std::string& path, bool copying) {
  use_output_file(path);
  ProblemParameters p;
  p.ir = 23;
  p.print_stride = 2;
  const SolverState s = store_for({23, 2, 1, 0.0f, 0, {}, {}});
  std::array<float, 2> times{};
  std::array<int32_t, 2> steps{};
  std::array<float, 46> values{};
  BlockCopy copy{times.data(), steps.data(), values.data(), 2, 46};
  if (copying) copy_blocks_to(&copy);
  for (const int32_t step : {4, 5, 6}) write_profile_block({step, 0.25f * static_cast<float>(step), 2, 1}, s, p, 8);
  copy_blocks_to(nullptr);
  bool held = copy.blocks == 2 && copy.values_used == 46 && copy.full && times == std::array{1.0f, 1.25f} &&
              steps == std::array{4, 5};
  for (std::size_t i = 0; i < values.size(); ++i) held = held && values[i] == static_cast<float>(i % 23 + 1);
  if (copying && !held) _exit(3);
  stop_normal();
}

TEST(BlockCopy, HoldsEveryPointOfEachBlockWhileThereIsRoomAndChangesNoRecord) {
  ScratchDirectory dir;
  EXPECT_EXIT(copy_blocks_to_file(dir.file("plain.out"), false), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(copy_blocks_to_file(dir.file("copied.out"), true), testing::ExitedWithCode(0), "");
  const std::string plain = read_file(dir.file("plain.out"));
  EXPECT_NE(plain.find(" Time=  1.50"), std::string::npos) << "the third block, with no room, is written";
  EXPECT_EQ(read_file(dir.file("copied.out")), plain);
}

[[noreturn]] void finish_to_file(const std::string& path, bool step_printed) {
  use_output_file(path);
  ProblemParameters p;
  p.ir = 3;
  p.print_stride = 1;
  SolverState s;
  s.profile.level[1] = {0.0f, 1.0f, 0.5f, 0.25f};
  finish_printing({4, 0.0f, step_printed}, {4, 1.2f, 2, 1}, s, p, {INPUT_FILE, OUTPUT_FILE});
  stop_normal();
}

TEST(FinishPrinting, RepeatsTheLastBlockOnlyWhenTheScheduleMissedIt) {
  const std::string block = file_lines({"", "", "", " Time=  1.20          Number of time steps=     4", "",
                                        "    1.0000        .50000        .25000    "});
  const std::string message = file_lines({"  Stopping for final time"});
  for (bool step_printed : {true, false}) {
    ScratchDirectory dir;
    const std::string path = dir.file("results.out");
    EXPECT_EXIT(finish_to_file(path, step_printed), testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(path), (step_printed ? "" : block) + message)
        << "step printed " << step_printed;
  }
}

}  // namespace

}  // namespace ade1d
