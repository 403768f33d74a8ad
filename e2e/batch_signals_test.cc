// ade1d-run and signals: its runs end with it, however it ends, and leave no staged file;
// a signal it was started with ignored (nohup, a background job) stays ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/process_testing.h"

namespace {

using Names = std::vector<std::string>;

// 10^8 steps: far longer than any test waits.
const std::string ENDLESS_RUN = "1\n0\n100\n1e-7\n10\n0\n0.01\n1\n1\n0.5\n100\n100\nn\n";
// 3 * 2^20 steps at 100 points: a few seconds, long enough to be seen under way.
const std::string SECONDS_RUN = "1\n0\n100\n9.5367431640625E-07\n3\n0\n0.01\n1\n1\n0.5\n100\n100\nn\n";

// Shell lines, after "$0" (ade1d-run) has been started in the background as $batch: they
// wait until its two runs are under way and put their ids in $runs. Bounded: after 20 s
// without them, the script says so and ends.
const std::string AWAIT_RUNS =
    "tries=0\n"
    "until [ \"$(wc -w < /proc/$batch/task/$batch/children)\" -ge 2 ]; do\n"
    "  sleep 0.05; tries=$((tries + 1)); [ $tries -lt 400 ] || { echo 'no runs'; exit 1; }\n"
    "done\n"
    "runs=$(cat /proc/$batch/task/$batch/children)\n";

// Each of $runs polled until it has ended (gone, or a zombie nobody reaps), up to 60 s.
const std::string AWAIT_RUNS_ENDED =
    "for run in $runs; do\n"
    "  tries=0\n"
    "  while [ -e /proc/$run ] && [ \"$(cut -d' ' -f3 /proc/$run/stat)\" != Z ] && [ $tries -lt 1200 ]; do\n"
    "    sleep 0.05; tries=$((tries + 1))\n"
    "  done\n"
    "  [ $tries -lt 1200 ] && echo ended || echo 'runs on'\n"
    "done\n";

TEST(BatchSignals, TheRunsEndWithTheBatchAndLeaveNoStagedFile) {
  const struct {
    const char* signal;
    int status;
  } cases[] = {{"KILL", 137}, {"QUIT", 131}, {"USR1", 138}, {"ALRM", 142}, {"TERM", 143}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    const std::string dir = make_temp_dir();
    write_file(dir + "/a.in", ENDLESS_RUN);
    write_file(dir + "/b.in", ENDLESS_RUN);
    // A background job starts with SIGINT and SIGQUIT ignored: env gives them back.
    const std::string script = "ulimit -c 0\nenv --default-signal=INT,QUIT \"$0\" -j 2 a.in b.in & batch=$!\n" +
                               AWAIT_RUNS + "kill -" +
                               c.signal + " $batch; wait $batch; echo \"batch $?\"\n" + AWAIT_RUNS_ENDED;
    const RunResult r = run_binary("/bin/sh", {.args = {"-c", script, ADE1D_RUN_BINARY}, .cwd = dir, .timeout_seconds = 120});
    EXPECT_EQ(r.out, "batch " + std::to_string(c.status) + "\nended\nended\n") << r.err;
    // The runs remove their staged files as they end, the batch's own signal handler or not.
    EXPECT_EQ(files_in(dir), (Names{"a.in", "b.in"}));
  }
}

// A hangup or an interrupt reaches the batch and its runs alike, as a terminal sends it to
// the whole process group; started with it ignored, they all go on to the end.
TEST(BatchSignals, ASignalInheritedAsIgnoredStaysIgnored) {
  for (const char* signal : {"HUP", "INT"}) {
    SCOPED_TRACE(signal);
    const std::string dir = make_temp_dir();
    write_file(dir + "/a.in", SECONDS_RUN);
    write_file(dir + "/b.in", SECONDS_RUN);
    const std::string script = std::string("trap '' ") + signal + "\n\"$0\" -j 2 a.in b.in & batch=$!\n" +
                               AWAIT_RUNS + "kill -" + signal + " $batch $runs; wait $batch; echo \"batch $?\"\n";
    const RunResult r = run_binary("/bin/sh", {.args = {"-c", script, ADE1D_RUN_BINARY}, .cwd = dir, .timeout_seconds = 120});
    EXPECT_EQ(r.out, "batch 0\n") << r.err;
    EXPECT_EQ(files_in(dir), (Names{"a.in", "a.out", "b.in", "b.out"}));
    EXPECT_EQ(read_file(dir + "/a.out"), read_file(dir + "/b.out"));
  }
}

}  // namespace
