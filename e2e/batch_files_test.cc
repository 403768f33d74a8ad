// What ade1d-run does with the files it is given: the refusals before a run and their
// statuses, output files put in place only by a run that ended normally, names from a
// list, usage errors, several runs at a time, and the end of the batch by a signal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/process_testing.h"
#include "e2e/robustness_testing.h"

namespace {

using Names = std::vector<std::string>;

// Method 2 for results in a file; and one whose grid size is refused.
const std::string GOOD = method2_for_file();
const std::string REFUSED = "1\n0\n101\n";

// The records ade1d writes for GOOD in a file.
std::string good_records() {
  static const std::string records = [] {
    const Route r;
    write_file(r.dir + "/params.in", GOOD);
    r.run(dialog_answers(true, Results::file));
    return read_file(r.dir + "/out.txt");
  }();
  return records;
}

RunResult batch_in(const std::string& dir, const Names& args, RunOptions options = {}) {
  options.args = args;
  options.cwd = dir;
  return run_ade1d_run(options);
}

mode_t permissions(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(BatchFiles, MissingParameterFilesAndExistingOutputsAreRefusedRunByRun) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/a.in", GOOD);
  write_file(dir + "/c.in", GOOD);
  write_file(dir + "/c.out", "old\r\n");
  chmod((dir + "/c.out").c_str(), 0640);
  const RunResult r = batch_in(dir, {"a.in", "b.in", "c.in"});
  EXPECT_EQ(r.err,
            "b.in: INPUT FILE DOES NOT EXIST OR IS NOT READABLE\n"
            "c.out: THE OUTPUT FILE ALREADY EXISTS; --force replaces it\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 20);  // the highest of 0, 10 and 20
  EXPECT_EQ(read_file(dir + "/a.out"), good_records());
  EXPECT_EQ(read_file(dir + "/c.out"), "old\r\n");
  EXPECT_EQ(batch_in(dir, {"b.in"}).status, 10);

  const RunResult forced = batch_in(dir, {"--force", "c.in"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(read_file(dir + "/c.out"), good_records());
  EXPECT_EQ(permissions(dir + "/c.out"), 0640u);
  EXPECT_EQ(files_in(dir), (Names{"a.in", "a.out", "c.in", "c.out"}));
}

// ade1d keeps what a failed run wrote; ade1d-run puts no half-written file in place.
TEST(BatchFiles, ARunThatDoesNotEndNormallyLeavesNoFileAndAnOldOneAsItWas) {
  const struct {
    const char* what;
    std::string parameters;
    long file_size_limit;
    const char* error_begins;
  } cases[] = {
      {"a refused grid size", REFUSED, 0, "params.in:3: The number of grid points exceeds 100\n"},
      {"a read error after the weight's message went to the file",
       "1\n0\n11\n0.01\n0.05\n0\n0.05\n1\n1\n1.5\nx\n", 0, "\r\nREAD (params.in)\r\n- line 11 (printing increment)"},
      {"a file-size limit", GOOD, 1024, "\r\nWRITE (out.txt)\r\n- File too large"},
  };
  for (const auto& c : cases) {
    for (const bool old_file : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (old_file ? ", replacing a file" : ""));
      const std::string dir = make_temp_dir();
      write_file(dir + "/params.in", c.parameters);
      if (old_file) write_file(dir + "/out.txt", "old\r\n");
      const Names before = files_in(dir);
      const RunResult r =
          batch_in(dir, {"--force", "params.in", "-o", "out.txt"}, {.file_size_limit = c.file_size_limit});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err.substr(0, std::string(c.error_begins).size()), c.error_begins) << r.err;
      EXPECT_EQ(files_in(dir), before);
      if (old_file) {
        EXPECT_EQ(read_file(dir + "/out.txt"), "old\r\n");
      }
    }
  }
}

TEST(BatchFiles, ThroughALinkTheFileItNamesIsReplacedAndADeviceWrittenInPlace) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/params.in", GOOD);
  write_file(dir + "/kept.out", "old\r\n");
  ASSERT_EQ(symlink("kept.out", (dir + "/link.out").c_str()), 0);
  EXPECT_EQ(batch_in(dir, {"--force", "params.in", "-o", "link.out"}).status, 0);
  EXPECT_EQ(read_file(dir + "/kept.out"), good_records());
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.out"));

  EXPECT_EQ(batch_in(dir, {"params.in", "-o", "/dev/null"}).status, 20);
  EXPECT_EQ(batch_in(dir, {"--force", "params.in", "-o", "/dev/null"}).status, 0);
  const RunResult full = batch_in(dir, {"--force", "params.in", "-o", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "\r\nWRITE (/dev/full)\r\n- No space left on device\r\n");
}

// An output whose name is as long as a name may be is staged like any other, the name of
// its temporary cut to fit, and leaves no temporary. A folder that does not exist, or a
// folder as the output, is the run's OPEN error.
TEST(BatchFiles, OutputsThatCannotBeStaged) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/params.in", GOOD);
  mkdir((dir + "/a_folder").c_str(), 0755);
  const std::string longest(250, 'o');
  EXPECT_EQ(batch_in(dir, {"params.in", "-o", longest}).status, 0);
  EXPECT_EQ(read_file(dir + "/" + longest), good_records());
  write_file(dir + "/" + longest, std::string(100000, 'x'));
  EXPECT_EQ(batch_in(dir, {"--force", "params.in", "-o", longest}).status, 0);
  EXPECT_EQ(read_file(dir + "/" + longest), good_records());

  const RunResult missing = batch_in(dir, {"params.in", "-o", "no_such_dir/out.txt"});
  EXPECT_EQ(missing.err, "\r\nOPEN (no_such_dir/out.txt)\r\n- No such file or directory\r\n");
  EXPECT_EQ(missing.status, 1);
  const RunResult folder = batch_in(dir, {"--force", "params.in", "-o", "a_folder"});
  EXPECT_EQ(folder.err, "\r\nOPEN (a_folder)\r\n- Is a directory\r\n");
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(files_in(dir), (Names{"a_folder", longest, "params.in"}));
}

// Names on the command line are files as they stand: "con.in" is no console here.
TEST(BatchFiles, NamesAreFilesAsTheyStand) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/con.in", GOOD);
  write_file(dir + "/ prn.in ", GOOD);
  EXPECT_EQ(batch_in(dir, {"con.in", " prn.in "}).status, 0);
  EXPECT_EQ(read_file(dir + "/con.out"), good_records());
  EXPECT_EQ(read_file(dir + "/ prn.out"), good_records());
}

// A name in a list can hold a NUL byte, which no name on the command line can: it names
// no file, not even the one the part before the NUL names.
TEST(BatchFiles, NamesFromAListOneHoldingANulByte) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/a.in", GOOD);
  write_file(dir + "/b.in", GOOD);
  const std::string list = "b.in\r\n\n" + std::string("a.in\0\n", 6);
  for (const bool from_standard_input : {false, true}) {
    SCOPED_TRACE(from_standard_input ? "standard input" : "a file");
    std::filesystem::remove(dir + "/b.out");
    write_file(dir + "/runs.list", list);
    const RunResult r = from_standard_input ? batch_in(dir, {"--files-from", "-"}, {.input = list})
                                            : batch_in(dir, {"--files-from", "runs.list"});
    EXPECT_EQ(r.err, "a.in\\x00: INPUT FILE DOES NOT EXIST OR IS NOT READABLE\n");
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(files_in(dir), (Names{"a.in", "b.in", "b.out", "runs.list"}));
  }
}

// A list from a named pipe is what the user asked to read: it is read once its writer
// comes, not taken for an empty list.
TEST(BatchFiles, AListFromANamedPipeIsReadOnceItsWriterComes) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/b.in", GOOD);
  ASSERT_EQ(mkfifo((dir + "/runs.list").c_str(), 0600), 0);
  const std::string run = ADE1D_RUN_BINARY;
  const RunResult r = run_binary("/bin/sh", {.args = {"-c", "(sleep 0.5; printf 'b.in\\n' > runs.list) & '" + run +
                                                                "' --files-from runs.list; s=$?; wait; exit $s"},
                                             .cwd = dir});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir + "/b.out"), good_records());
}

const std::string USAGE_HEAD = "usage: ade1d-run [OPTION]... RUN.in...\n";

TEST(BatchFiles, UsageErrorsNameWhatIsWrongThenTheUsage) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/a.in", GOOD);
  write_file(dir + "/a.out", "");
  std::string many;
  for (int i = 0; i <= 10000; ++i) many += "x" + std::to_string(i) + ".in\n";
  write_file(dir + "/many.list", many);
  write_file(dir + "/a.list", "a.in\n");
  ASSERT_EQ(symlink("c.out", (dir + "/d.out").c_str()), 0);  // dangling: it would make c.out
  const struct {
    Names args;
    const char* message;
  } cases[] = {
      {{}, "no parameter file given"},
      {{"--frobnicate", "a.in"}, "unknown option --frobnicate"},
      {{"-j", "0", "a.in"}, "-j needs a whole number from 1 to 256, not \"0\""},
      {{"-j257", "a.in"}, "-j needs a whole number from 1 to 256, not \"257\""},
      {{"a.in", "-j"}, "-j needs a whole number from 1 to 256"},
      {{"--jobs", "2", "-j2", "a.in"}, "-j given twice"},
      {{"--forse", "a.in"}, "unknown option --forse; did you mean --force?"},
      {{"-o", "-", "a.in"}, "-o -: standard output is not an output file; name a file (./- for a file named -)"},
      {{"--console", "--printer", "a.in"}, "--console and --printer exclude each other"},
      {{"a.in", "-o"}, "-o needs a file name"},
      {{"-o", "x.out", "a.in", "b.in"}, "-o names the output of one parameter file, and 2 are given"},
      {{"--console", "-o", "x.out", "a.in"}, "-o names an output file, and the results go to the console"},
      {{"--force", "a.out"}, "a.out: would overwrite the input file a.out"},
      {{"--force", "a.in", "a.dat"}, "a.out: the output of a.dat is also the output of a.in"},
      {{"--force", "a.in", "b.in", "a.in"}, "a.in: is given twice"},
      {{"--files-from", "a.list", "-o", "a.list"}, "a.list: would overwrite the input file a.list"},
      {{"--force", "c.in", "d.in"}, "d.out: the output of d.in is also c.out, the output of c.in"},
      {{"--files-from", "none.list"}, "--files-from none.list: cannot be read: No such file or directory"},
      {{"--files-from", "many.list"}, "more than 10000 parameter files given"},
      {{"-\x1b[2J"}, "unknown option -\\x1b[2J"},
  };
  for (const auto& c : cases) {
    const RunResult r = batch_in(dir, c.args);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "ade1d-run: " + std::string(c.message) + "\n");
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1, USAGE_HEAD.size()), USAGE_HEAD) << c.message;
    EXPECT_EQ(r.status, 2) << c.message;
  }
  EXPECT_EQ(files_in(dir), (Names{"a.in", "a.list", "a.out", "d.out", "many.list"}));  // nothing ran
  EXPECT_EQ(read_file(dir + "/a.list"), "a.in\n");

  const RunResult help = batch_in(dir, {"--help", "--frobnicate"});
  EXPECT_EQ(help.out.substr(0, USAGE_HEAD.size()), USAGE_HEAD);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  EXPECT_EQ(help.status, 0);
  const RunResult version = batch_in(dir, {"--version"});
  EXPECT_EQ(version.out.substr(0, 10), "ade1d-run ");
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1);
  EXPECT_EQ(version.status, 0);
  const RunResult unwritten = batch_in(dir, {"--help"}, {.stdout_path = "/dev/full"});
  EXPECT_EQ(unwritten.err, "ade1d-run: standard output: cannot be written: No space left on device\n");
  EXPECT_EQ(unwritten.status, 2);
}

// Several runs at a time show the same results and messages, in the order of the files, as
// one at a time: a run's output waits until those before it are shown.
TEST(BatchFiles, SeveralAtATimeShowTheSameBytesInTheSameOrder) {
  const std::string dir = make_temp_dir();
  Names files;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "run" + std::to_string(i) + ".in";
    // A long run first, so that later ones finish before it.
    const std::string text = i == 0   ? "1\n0\n100\n0.0001\n1\n0\n0.01\n1\n1\n0.5\n1\n1\nn\n"
                             : i % 4 == 1 ? REFUSED
                             : i % 4 == 2 ? "1\n0\n11\n0.01\n0.05\n0\n0,05\n1\n1\n0\n0.02\n0.01\nn\n"
                                          : GOOD;
    if (i != 7) write_file(dir + "/" + name, text);
    files.push_back(name);
  }
  for (const Names& how : {Names{"--console"}, Names{}}) {
    SCOPED_TRACE(how.empty() ? "output files" : "console");
    Names one = how, several = how;
    one.insert(one.end(), {"--force", "-j", "1"});
    several.insert(several.end(), {"--force", "-j", "5"});
    one.insert(one.end(), files.begin(), files.end());
    several.insert(several.end(), files.begin(), files.end());
    const RunResult a = batch_in(dir, one);
    std::vector<std::string> outputs;
    for (int i = 0; i < 12; ++i) outputs.push_back(read_file(dir + "/run" + std::to_string(i) + ".out"));
    const RunResult b = batch_in(dir, several);
    EXPECT_EQ(b.out, a.out);
    EXPECT_EQ(b.err, a.err);
    EXPECT_EQ(b.status, a.status);
    EXPECT_EQ(a.status, 10);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(read_file(dir + "/run" + std::to_string(i) + ".out"), outputs[i]) << i;
  }
}

// Started without standard error or output, no file a run writes takes their numbers.
TEST(BatchFiles, StandardDescriptorsClosedAtTheStart) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/a.in", GOOD);
  write_file(dir + "/b.in", GOOD);
  const std::string script = "\"$0\" -j 2 a.in missing.in b.in >&- 2>&-; echo status $?";
  const RunResult r = run_binary("/bin/sh", {.args = {"-c", script, ADE1D_RUN_BINARY}, .cwd = dir});
  EXPECT_EQ(r.out, "status 10\n");
  EXPECT_EQ(read_file(dir + "/a.out"), good_records());
  EXPECT_EQ(read_file(dir + "/b.out"), good_records());
  EXPECT_EQ(files_in(dir), (Names{"a.in", "a.out", "b.in", "b.out"}));
}

// A batch ended by a signal ends its runs and leaves none of their staged files behind.
TEST(BatchFiles, EndedByASignalItLeavesNoStagedFile) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/long.in", "1\n0\n100\n1e-7\n10\n0\n0.01\n1\n1\n0.5\n100\n100\nn\n");
  const std::string script = "\"$0\" long.in & sleep 0.3; kill -TERM $!; wait $!; echo $?";
  const RunResult r = run_binary("/bin/sh", {.args = {"-c", script, ADE1D_RUN_BINARY}, .cwd = dir});
  EXPECT_EQ(r.out, "143\n");
  EXPECT_EQ(files_in(dir), Names{"long.in"});
}

}  // namespace
