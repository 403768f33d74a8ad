// The progress of ade1d-run: on a terminal, once the batch has taken a second, one line
// drawn over itself and erased at the end or when a signal ends the batch; none on a pipe;
// for logs, a line at each tenth.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/process_testing.h"

namespace {

// 3 * 2^20 steps at 100 points: a few seconds, long enough for the line to appear.
const std::string LONG_RUN = "1\n0\n100\n9.5367431640625E-07\n3\n0\n0.01\n1\n1\n0.5\n100\n100\nn\n";

// A terminal line as the bytes leave it: a CR goes back to its start, a BS one column back,
// ESC [ K clears the rest of the line, and a character is written over what stands there.
// longest: the most text ever shown.
struct ShownLine {
  std::string now;
  std::string longest;
  bool line_ended = false;
};

ShownLine shown_line(const std::string& bytes) {
  ShownLine line;
  std::size_t column = 0;
  const auto keep_longest = [&] {
    const std::string text = line.now.substr(0, line.now.find_last_not_of(' ') + 1);
    if (text.size() > line.longest.size()) line.longest = text;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (bytes.compare(i, 3, "\x1b[K") == 0) {  // erase in line: the rest of the line cleared
      keep_longest();
      line.now.resize(std::min(column, line.now.size()));
      i += 2;
    } else if (c == '\r' || c == '\b') {
      keep_longest();
      column = c == '\r' ? 0 : column - (column > 0 ? 1 : 0);
    } else if (c == '\n') {
      line.line_ended = true;
    } else {
      if (column == line.now.size()) line.now += c;
      else line.now[column] = c;
      ++column;
    }
  }
  keep_longest();
  return line;
}

TEST(BatchProgress, OnATerminalDrawnThenErasedAndOnAPipeNone) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/long.in", LONG_RUN);
  write_file(dir + "/also.in", LONG_RUN);
  const RunOptions on_terminal{.terminal = true, .cwd = dir, .timeout_seconds = 300, .stderr_terminal = true};

  RunOptions one = on_terminal;
  one.args = {"long.in"};
  const RunResult drawn = run_ade1d_run(one);
  EXPECT_EQ(drawn.status, 0);
  const ShownLine line = shown_line(drawn.out);
  EXPECT_EQ(line.longest.substr(0, 14), "long.in: step ") << drawn.out;
  EXPECT_NE(line.longest.find(" of 3145728 ("), std::string::npos) << line.longest;
  EXPECT_NE(line.longest.find(" elapsed"), std::string::npos) << line.longest;
  EXPECT_EQ(line.now.find_first_not_of(' '), std::string::npos) << "not erased: " << line.now;
  EXPECT_FALSE(line.line_ended);

  // Several at a time: the steps of every run together, drawn by the batch while both go on
  // (none done yet, steps taken), with the time left from the rate of the whole batch.
  RunOptions several = on_terminal;
  several.args = {"--force", "-j", "2", "long.in", "also.in"};
  const ShownLine together = shown_line(run_ade1d_run(several).out);
  const std::string before_either_ends = "0 of 2 runs done, ";
  EXPECT_EQ(together.longest.substr(0, before_either_ends.size()), before_either_ends) << together.longest;
  EXPECT_NE(together.longest.find(" of 6291456 steps ("), std::string::npos) << together.longest;
  EXPECT_NE(together.longest.find(" left"), std::string::npos) << together.longest;
  EXPECT_EQ(together.now.find_first_not_of(' '), std::string::npos) << "not erased: " << together.now;

  // Ended by a signal, the batch erases the line before it goes. After three seconds the
  // line has been drawn (the test checks it was); runs of 10^8 steps still go on.
  write_file(dir + "/endless.in", "1\n0\n100\n1e-7\n10\n0\n0.01\n1\n1\n0.5\n100\n100\nn\n");
  write_file(dir + "/endless2.in", read_file(dir + "/endless.in"));
  const std::string script = "\"$0\" -j 2 endless.in endless2.in & sleep 3; kill -TERM $!; wait $! 2>/dev/null";
  RunOptions ended = on_terminal;
  ended.args = {"-c", script, ADE1D_RUN_BINARY};
  const RunResult terminated = run_binary("/bin/sh", ended);
  const ShownLine erased = shown_line(terminated.out);
  EXPECT_EQ(erased.longest.substr(0, before_either_ends.size()), before_either_ends) << terminated.out;
  EXPECT_EQ(erased.now.find_first_not_of(' '), std::string::npos) << "not erased: " << erased.now;
  EXPECT_EQ(terminated.status, 128 + 15);

  const RunResult piped = run_ade1d_run({.args = {"--force", "long.in"}, .cwd = dir, .timeout_seconds = 300});
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.status, 0);
}

TEST(BatchProgress, ForLogsALineAtEachTenthOfTheRun) {
  const std::string dir = make_temp_dir();
  // 20 steps, and 3.
  write_file(dir + "/twenty.in", "1\n0\n11\n0.125\n2.5\n0\n0.01\n2\n1\n1\nn\n");
  write_file(dir + "/three.in", "1\n0\n11\n0.1\n0.3\n0\n0.01\n2\n1\n1\nn\n");
  const RunResult r = run_ade1d_run({.args = {"--progress", "twenty.in", "three.in"}, .cwd = dir});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> counts;
  for (std::size_t start = 0; start < r.err.size();) {
    const std::size_t end = r.err.find('\n', start);
    const std::string line = r.err.substr(start, end - start);
    counts.push_back(line.substr(0, line.find(')') + 1));
    EXPECT_NE(line.find(" elapsed"), std::string::npos) << line;
    start = end + 1;
  }
  const std::vector<std::string> expected = {
      "twenty.in: step 2 of 20 (10%)",  "twenty.in: step 4 of 20 (20%)",  "twenty.in: step 6 of 20 (30%)",
      "twenty.in: step 8 of 20 (40%)",  "twenty.in: step 10 of 20 (50%)", "twenty.in: step 12 of 20 (60%)",
      "twenty.in: step 14 of 20 (70%)", "twenty.in: step 16 of 20 (80%)", "twenty.in: step 18 of 20 (90%)",
      "twenty.in: step 20 of 20 (100%)", "three.in: step 1 of 3 (33%)",   "three.in: step 2 of 3 (66%)",
      "three.in: step 3 of 3 (100%)"};
  EXPECT_EQ(counts, expected);
}

}  // namespace
