// The one output rule, tried on ade1d-plot, ade1d-fit and ade1d-run alike: a link is
// written through, an existing file keeps its permissions, a device or pipe is written in
// place, a folder is refused, and a set of outputs goes in together or not at all.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/process_testing.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

std::string example(const std::string& name) { return read_file(std::string(ADE1D_SOURCE_DIR) + "/examples/" + name); }

struct Program {
  const char* name;
  std::string binary;
  std::vector<std::pair<std::string, std::string>> inputs;  // file, example copied into it
  Names before_target;  // the arguments, the output's name last
  int folder_status;    // a folder as the output: refused (2), or ade1d-run's OPEN error (1)
};

const std::vector<Program>& programs() {
  static const std::vector<Program> list = {
      {"ade1d-plot", ADE1D_PLOT_BINARY, {{"run.out", "decay.out"}}, {"run.out", "-o"}, 2},
      {"ade1d-fit", ADE1D_FIT_BINARY, {{"obs.csv", "fit_breakthrough.csv"}},
       {"obs.csv", "--length", "30", "--json"}, 2},
      {"ade1d-run", ADE1D_RUN_BINARY, {{"params.in", "decay.in"}}, {"--force", "params.in", "-o"}, 1},
  };
  return list;
}

std::string folder_for(const Program& p) {
  const std::string dir = make_temp_dir();
  for (const auto& [file, name] : p.inputs) write_file(dir + "/" + file, example(name));
  return dir;
}

RunResult run_with_output(const Program& p, const std::string& dir, const std::string& target) {
  Names args = p.before_target;
  args.push_back(target);
  return run_binary(p.binary, {.args = args, .cwd = dir});
}

mode_t mode_of(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

TEST(OutputRule, LinksModesPipesDevicesAndFoldersInEveryProgram) {
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    const std::string dir = folder_for(p);

    write_file(dir + "/kept", "old");
    ASSERT_EQ(symlink("kept", (dir + "/link").c_str()), 0);
    EXPECT_EQ(run_with_output(p, dir, "link").status, 0);
    EXPECT_TRUE(fs::is_symlink(dir + "/link"));
    EXPECT_NE(read_file(dir + "/kept"), "old");

    ASSERT_EQ(symlink("made", (dir + "/dangling").c_str()), 0);
    EXPECT_EQ(run_with_output(p, dir, "dangling").status, 0);
    EXPECT_TRUE(fs::is_symlink(dir + "/dangling"));
    EXPECT_FALSE(read_file(dir + "/made").empty());

    write_file(dir + "/read_only", "old");
    ASSERT_EQ(chmod((dir + "/read_only").c_str(), 0444), 0);
    EXPECT_EQ(run_with_output(p, dir, "read_only").status, 0);
    EXPECT_EQ(mode_of(dir + "/read_only") & 07777, 0444u);
    EXPECT_NE(read_file(dir + "/read_only"), "old");

    ASSERT_EQ(symlink("/dev/null", (dir + "/null").c_str()), 0);
    EXPECT_EQ(run_with_output(p, dir, "null").status, 0);
    EXPECT_TRUE(fs::is_symlink(dir + "/null"));
    EXPECT_TRUE(S_ISCHR(mode_of("/dev/null")));

    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    std::string piped;
    std::thread reader([&] { piped = read_file(dir + "/pipe"); });
    EXPECT_EQ(run_with_output(p, dir, "pipe").status, 0);
    reader.join();
    EXPECT_TRUE(S_ISFIFO(mode_of(dir + "/pipe")));
    EXPECT_EQ(piped, read_file(dir + "/made"));  // what the dangling link's file got

    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
    const RunResult folder = run_with_output(p, dir, "folder");
    EXPECT_EQ(folder.status, p.folder_status);
    EXPECT_TRUE(fs::is_empty(dir + "/folder"));

    Names expected = {"dangling", "folder", "kept", "link", "made", "null", "pipe", "read_only"};
    for (const auto& input : p.inputs) expected.push_back(input.first);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_in(dir), expected);  // no temporary left beside them
  }
}

// Two outputs, the second unable to take its output: neither is written, nothing printed.
TEST(OutputRule, ASetOfOutputsGoesInTogetherOrNotAtAll) {
  const struct {
    const char* program;
    std::string binary;
    std::vector<std::pair<std::string, std::string>> inputs;
    Names arguments;  // the second output's name follows
  } commands[] = {
      {"ade1d-plot", ADE1D_PLOT_BINARY, {{"run.out", "decay.out"}, {"run.in", "decay.in"}},
       {"run.out", "--params", "run.in", "-o", "fig.svg", "--csv"}},
      {"ade1d-fit", ADE1D_FIT_BINARY, {{"obs.csv", "fit_breakthrough.csv"}},
       {"obs.csv", "--length", "30", "-o", "fig.svg", "--json"}},
  };
  const struct {
    const char* second;
    const char* message;
  } seconds[] = {
      {"folder", "folder: is a folder, not a file"},
      {"missing/rows", "missing/rows: cannot be written: No such file or directory"},
      {"fig.svg/rows", "fig.svg/rows: cannot be written: Not a directory"},
  };
  for (const auto& c : commands) {
    for (const auto& s : seconds) {
      SCOPED_TRACE(std::string(c.program) + " " + s.second);
      const std::string dir = make_temp_dir();
      for (const auto& [file, name] : c.inputs) write_file(dir + "/" + file, example(name));
      write_file(dir + "/fig.svg", "old");
      ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
      const Names before = files_in(dir);
      Names args = c.arguments;
      args.push_back(s.second);
      const RunResult r = run_binary(c.binary, {.args = args, .cwd = dir});
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, std::string(c.program) + ": " + s.message + "\n");
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(files_in(dir), before);
      EXPECT_EQ(read_file(dir + "/fig.svg"), "old");
    }
  }
}

// Ended by a signal while an output waits for its reader, a program leaves no temporary of
// the outputs staged before it; the status says which signal ended it. A background job of
// sh inherits SIGINT and SIGQUIT ignored, and they stay ignored: SIGTERM then ends it.
TEST(OutputRule, EndedByASignalAProgramLeavesNoTemporary) {
  const struct {
    const char* program;
    std::string binary;
    std::vector<std::pair<std::string, std::string>> inputs;
    Names arguments;  // a named pipe "pipe" is the last output, which nobody reads
  } commands[] = {
      {"ade1d-plot", ADE1D_PLOT_BINARY, {{"run.out", "decay.out"}, {"run.in", "decay.in"}},
       {"run.out", "--params", "run.in", "-o", "fig.svg", "--csv", "pipe"}},
      {"ade1d-fit", ADE1D_FIT_BINARY, {{"obs.csv", "fit_breakthrough.csv"}},
       {"obs.csv", "--length", "30", "--json", "r.json", "-o", "pipe"}},
  };
  for (const auto& c : commands) {
    for (const int s : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
      SCOPED_TRACE(std::string(c.program) + " " + strsignal(s));
      const std::string dir = make_temp_dir();
      for (const auto& [file, name] : c.inputs) write_file(dir + "/" + file, example(name));
      ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
      const Names before = files_in(dir);
      // The program waits in its open of the pipe; the signal comes once a temporary is there.
      const std::string script = "'" + c.binary + "' \"$@\" & p=$!; " +
                                 "until ls -A | grep -q '^\\.'; do sleep 0.05; done; kill -" +
                                 std::to_string(s) + " $p; sleep 0.2; kill -TERM $p; wait $p";
      // Background jobs of sh have SIGINT and SIGQUIT ignored: SIGTERM ends those.
      const int ending = s == SIGINT || s == SIGQUIT ? SIGTERM : s;
      Names args = {"-c", script, "sh"};
      args.insert(args.end(), c.arguments.begin(), c.arguments.end());
      const RunResult r = run_binary("/bin/sh", {.args = args, .cwd = dir, .timeout_seconds = 20});
      EXPECT_FALSE(r.timed_out);
      EXPECT_EQ(r.status, 128 + ending) << r.err;
      EXPECT_EQ(files_in(dir), before);
    }
  }
}

}  // namespace
