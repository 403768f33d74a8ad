// Several runs at a time, what each writes shown whole and in the order of the files, the
// same bytes as one at a time: with few descriptors, without a temporary folder or with
// one that fills, into a full device; and print jobs spooled in the order of the files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/process_testing.h"

namespace {

using Names = std::vector<std::string>;

// A run of some 2^18 steps, first so that the runs after it end before it; examples with
// warnings on standard error (written for a file, run with --console); a refused run.
const std::string SLOW_RUN = "1\n0\n100\n9.5367431640625E-07\n0.25\n0\n0.01\n1\n1\n0.5\n0.05\n0.05\nn\n";
const Names EXAMPLES = {"decay", "unstable_explicit", "sharp_front_cn", "characteristic", "sharp_front_implicit"};

// The batch's folder and its parameter files, in the order they are given.
struct Batch {
  std::string dir = make_temp_dir();
  Names files;
  Batch() {
    write_file(dir + "/slow.in", SLOW_RUN);
    files.push_back("slow.in");
    for (const std::string& e : EXAMPLES) {
      write_file(dir + "/" + e + ".in", read_file(std::string(ADE1D_SOURCE_DIR) + "/examples/" + e + ".in"));
      files.push_back(e + ".in");
    }
    write_file(dir + "/refused.in", "1\n0\n3\n0\n");
    files.push_back("refused.in");
  }
  // ade1d-run with options and the files, started by the shell after shell_setup.
  RunResult run(Names options, const std::string& shell_setup = "", RunOptions how = {}) const {
    options.insert(options.end(), files.begin(), files.end());
    options.insert(options.begin(), {"-c", shell_setup + "\nexec \"$0\" \"$@\"", ADE1D_RUN_BINARY});
    how.args = options;
    how.cwd = dir;
    return run_binary("/bin/sh", how);
  }
};

// A limit on descriptors, and no leak check at the end of a sanitizer build, which needs
// descriptors of its own to look at the process.
std::string descriptors_limited(int n) {
  return "ulimit -n " + std::to_string(n) + "\nexport ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"";
}

void expect_same(const RunResult& a, const RunResult& b) {
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.err, b.err);
  EXPECT_EQ(a.status, b.status);
}

TEST(BatchCapture, EveryRunShownWholeAndInOrderWhateverHoldsItsBytesBack) {
  const Batch batch;
  const RunResult one_at_a_time = batch.run({"--console", "-j", "1"});
  ASSERT_EQ(one_at_a_time.status, 1);
  ASSERT_NE(one_at_a_time.err.find("Warning the problem is unstable"), std::string::npos);
  const struct {
    const char* what;
    std::string shell_setup;
    RunOptions how;
  } cases[] = {
      {"ten descriptors: one run at a time", descriptors_limited(10), {}},
      {"twelve descriptors", descriptors_limited(12), {}},
      {"no temporary folder", "", {.env = {{"TMPDIR", "/nonexistent"}}}},
      {"a temporary folder that fills", "", {.file_size_limit = 3000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_same(batch.run({"--console", "-j", "4"}, c.shell_setup, c.how), one_at_a_time);
  }
}

TEST(BatchCapture, ARunWithoutDescriptorsForItsOutputIsReported) {
  const Batch batch;
  const RunResult r = batch.run({"--console", "-j", "4"}, descriptors_limited(6));
  EXPECT_EQ(r.out, "");
  std::string expected;
  for (const std::string& f : batch.files) expected += f + ": the run cannot be started: Too many open files\n";
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(r.status, 1);
}

TEST(BatchCapture, IntoAFullDeviceTheSameMessagesAsOneAtATime) {
  const Batch batch;
  const RunResult one = batch.run({"--console", "-j", "1"}, "", {.stdout_path = "/dev/full"});
  const RunResult several = batch.run({"--console", "-j", "3"}, "", {.stdout_path = "/dev/full"});
  expect_same(several, one);
  EXPECT_NE(one.err.find("decay.in: the results cannot be written to standard output: No space left on device\n"),
            std::string::npos)
      << one.err;
  EXPECT_EQ(one.status, 1);
}

TEST(BatchCapture, PrintJobsSpooledInTheOrderOfTheFiles) {
  const Batch batch;
  // A spooler that takes a job whole and then adds it to the log of jobs.
  const std::string spooler_dir = make_temp_dir();
  const std::string log = spooler_dir + "/jobs";
  write_file(spooler_dir + "/lpr", "#!/bin/sh\ncat > \"" + log + ".$$\" && cat \"" + log + ".$$\" >> \"" + log +
                                       "\" && rm \"" + log + ".$$\"\n");
  chmod((spooler_dir + "/lpr").c_str(), 0755);
  const RunOptions with_spooler{.env = {path_with_first(spooler_dir)}};
  const RunResult one = batch.run({"--printer", "-j", "1"}, "", with_spooler);
  const std::string in_order = read_file(log);
  write_file(log, "");
  const RunResult several = batch.run({"--printer", "-j", "4"}, "", with_spooler);
  expect_same(several, one);
  EXPECT_EQ(read_file(log), in_order);
}

}  // namespace
