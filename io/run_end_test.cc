// The end of a run in a process forked from a larger program: its files written out, the
// status its stop gives, and none of that program's exit handlers run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "io/channels.h"
#include "testing/file_testing.h"

namespace ade1d {

namespace {

// An exit handler of the program the run was forked from: it would change the status.
void handler_of_the_program() { _exit(42); }

[[noreturn]] void run_and_stop(const std::string& path, bool without_handlers, bool refused) {
  std::atexit(handler_of_the_program);
  start_run_without_dialog();
  if (without_handlers) end_runs_without_exit_handlers();
  open_file_channel(OUTPUT_FILE, path, "run.out", OpenStatus::new_file);
  write_record(OUTPUT_FILE, " the last record");
  if (refused) stop_refused();
  stop_normal();
}

TEST(RunEnd, WithoutExitHandlersTheStopGivesTheStatusAfterTheFilesAreWritten) {
  const struct {
    bool without_handlers;
    bool refused;
    int status;
  } cases[] = {{false, false, 42}, {true, false, 0}, {true, true, 1}};
  for (const auto& c : cases) {
    const std::string path = make_temp_dir() + "/run.out";
    EXPECT_EXIT(run_and_stop(path, c.without_handlers, c.refused), testing::ExitedWithCode(c.status), "");
    EXPECT_EQ(read_file(path), " the last record\r\n") << c.without_handlers << c.refused;
  }
}

}  // namespace

}  // namespace ade1d
