// The channel layer end to end: the probe and ade1d run through pipes, files and a
// pseudo-terminal, whole byte streams compared.
#include <gtest/gtest.h>

#include <string>

#include "e2e/process_testing.h"

namespace {

// The harness itself: what the other end-to-end tests rely on.
TEST(Harness, PipesKeepStandardOutputAndErrorApartAndReportTheStatus) {
  const RunResult r = run_binary("/bin/sh", {.args = {"-c", "cat; echo oops >&2; exit 3"}, .input = "a\r\nb"});
  EXPECT_EQ(r.out, "a\r\nb");
  EXPECT_EQ(r.err, "oops\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_FALSE(r.timed_out);

  const RunResult closed = run_binary("/bin/sh", {.args = {"-c", "cat 2>/dev/null; echo $?"}, .stdin_closed = true});
  EXPECT_NE(closed.out, "0\n");
}

TEST(Harness, TerminalTypesEachLineWhenTheProgramReadsThenTheEndOfInput) {
  const RunResult r = run_binary(
      "/bin/sh", {.args = {"-c", "printf 'Q?'; read a; printf '<%s>\\r\\n' \"$a\"; read b || printf 'end\\r\\n'"},
                  .input = "x y\n",
                  .terminal = true});
  EXPECT_EQ(r.out, "Q?x y\n<x y>\r\nend\r\n");
  EXPECT_EQ(r.status, 0);
}

TEST(Harness, TimeoutKillsTheChild) {
  const RunResult r = run_binary("/bin/sh", {.args = {"-c", "exec sleep 10"}, .timeout_seconds = 1});
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.status, 128 + 9);
}

TEST(Harness, FakeLprCapturesItsInputAndExitsAsTold) {
  const std::string dir = make_temp_dir();
  const std::string bin = fake_lpr_path_dir(dir + "/printed", 4);
  const RunResult r =
      run_binary("/bin/sh", {.args = {"-c", "printf 'p\\r\\n' | lpr; echo $?"}, .env = {path_with_first(bin)}});
  EXPECT_EQ(r.out, "4\n");
  EXPECT_EQ(read_file(dir + "/printed"), "p\r\n");
}

}  // namespace
