// A companion program that runs out of memory says so and ends with status 1, instead of
// dying of an uncaught std::bad_alloc (status 134): each is given an input that needs more
// than an address space of 40 MB holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/process_testing.h"

namespace {

std::string repeated(const std::string& line, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + line.size());
  while (text.size() < bytes) text += line;
  return text;
}

TEST(OutOfMemory, IsAMessageAndAStatusInEveryProgram) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit here allows";
#endif
  const std::string dir = make_temp_dir();
  // A run of 30000 steps printed every step, about 45 MB of records.
  write_file(dir + "/long.in",
             "1.0\n0.5\n100\n0.01\n300.0\n2.0\n0.05\n1\n0.5\n0.5\n0.01\n0.5\nn\n");
  ASSERT_EQ(run_ade1d_run({.args = {"long.in"}, .cwd = dir}).status, 0);
  write_file(dir + "/obs.csv", repeated("1, 0.5\n", 56000000));
  write_file(dir + "/runs.list", repeated("a.in\n", 60000000));
  const struct {
    std::string binary;
    std::string arguments;
    std::string message;
  } cases[] = {
      {ADE1D_PLOT_BINARY, "long.out --params long.in", "ade1d-plot: out of memory\n"},
      {ADE1D_FIT_BINARY, "obs.csv --x 1", "ade1d-fit: out of memory\n"},
      {ADE1D_RUN_BINARY, "--files-from runs.list", "ade1d-run: out of memory\n"},
  };
  for (const auto& c : cases) {
    const RunResult r =
        run_binary("/bin/sh", {.args = {"-c", "ulimit -v 40000; exec '" + c.binary + "' " + c.arguments}, .cwd = dir});
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
  }
  EXPECT_EQ(files_in(dir), (std::vector<std::string>{"long.in", "long.out", "obs.csv", "runs.list"}));
}

}  // namespace
