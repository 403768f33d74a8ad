// Faults of the program's surroundings that once did harm: a file name with a NUL byte
// that opened another file, a file-size limit that killed the run without a word, and an
// empty PATH entry that started a spooler from the working folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/process_testing.h"
#include "e2e/robustness_testing.h"

namespace {

const std::string NUL(1, '\0');

// The system reads a name up to its NUL byte; "result.out<NUL>" must not be result.out.
TEST(NulNames, NameNoFileInTheDialog) {
  const Route r;
  write_file(r.dir + "/params.in", method2_for_file());
  write_file(r.dir + "/result.out", "old\r\n");
  const std::vector<std::string> before = files_in(r.dir);

  const RunResult input = r.run("n\nparams.in" + NUL + "\n");
  EXPECT_EQ(input.out, "DO YOU WANT CONSOLE INPUT (Y) ?\r\nFILE NAME ?\r\nINPUT FILEparams.in" + NUL +
                           "           DOES NOT EXIST OR IS NOT READABLE\r\nReturn code 10\r\n\r\n");
  EXPECT_EQ(input.status, 10);

  // Neither the existing file nor a new one: no overwrite question, an OPEN error, nothing made.
  for (const std::string& name : {"result.out" + NUL, "new.out" + NUL, "new.out" + NUL + "tail"}) {
    SCOPED_TRACE(name.substr(0, name.find('\0')));
    const RunResult output = r.run("n\nparams.in\nn\nn\n" + name + "\ny\n");
    EXPECT_EQ(output.out,
              "DO YOU WANT CONSOLE INPUT (Y) ?\r\nFILE NAME ?\r\nDO YOU WANT CONSOLE OUTPUT (Y) ?\r\n"
              "DO YOU WANT THE OUTPUT PRINTED (Y) ?\r\nFILE NAME ?\r\n");
    EXPECT_EQ(output.err, "\r\nOPEN (" + name + ")\r\n- a file name cannot hold a NUL byte\r\n");
    EXPECT_EQ(output.status, 1);
  }
  EXPECT_EQ(files_in(r.dir), before);
  EXPECT_EQ(read_file(r.dir + "/result.out"), "old\r\n");
}

// Without the signal ignored by whoever started it, the run meets the limit as a failed
// write: reported, status 1, every byte before the limit kept.
TEST(FileSizeLimit, IsAFailedWriteNotADeathBySignal) {
  const Route full;
  write_file(full.dir + "/params.in", method2_for_file());
  ASSERT_EQ(full.run(dialog_answers(true, Results::file)).status, 0);
  const std::string complete = read_file(full.dir + "/out.txt");
  ASSERT_GT(complete.size(), 1024u);

  const Route r;
  write_file(r.dir + "/params.in", method2_for_file());
  const RunResult run =
      run_ade1d({.input = dialog_answers(true, Results::file), .cwd = r.dir, .file_size_limit = 1024});
  EXPECT_EQ(run.status, 1);
  const RuntimeError e = runtime_error_of(run.err);
  EXPECT_EQ(e.operation + " (" + e.name + ")", "WRITE (out.txt)") << run.err;
  EXPECT_EQ(read_file(r.dir + "/out.txt"), complete.substr(0, 1024));
}

bool system_has_a_spooler() {
  struct stat info {};
  return stat("/bin/lpr", &info) == 0 || stat("/usr/bin/lpr", &info) == 0;
}

// An lpr in the working folder is never the printer: an empty PATH entry names that folder.
TEST(PrinterSearch, PassesOverEmptyPathEntriesAndNeverTheWorkingFolder) {
  if (system_has_a_spooler()) GTEST_SKIP() << "a real spooler on the default path would print";
  const Route r;
  write_file(r.dir + "/params.in", method2_for_file());
  write_file(r.dir + "/lpr", "#!/bin/sh\necho started > started_here\ncat > /dev/null\n");
  chmod((r.dir + "/lpr").c_str(), 0755);
  const std::string to_printer = dialog_answers(true, Results::printer);
  // Unset, empty or naming no folder: the default path, which holds no spooler here.
  const std::vector<RunOptions> no_folder = {
      {.input = to_printer, .cwd = r.dir, .env_removed = {"PATH"}},
      {.input = to_printer, .cwd = r.dir, .env = {{"PATH", ""}}},
      {.input = to_printer, .cwd = r.dir, .env = {{"PATH", "::"}}},
  };
  const std::string no_spooler = "\r\nOPEN (PRN)\r\n- the print spooler lpr cannot be started: No such file or directory\r\n";
  for (const RunOptions& options : no_folder) {
    const RunResult run = run_ade1d(options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, no_spooler);
  }
  const RunResult batch = run_ade1d_run({.args = {"--printer", "params.in"}, .cwd = r.dir, .env = {{"PATH", ""}}});
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.err, no_spooler);
  // Empty entries before and around the folder that holds one: that one prints.
  const std::string printed = r.dir + "/printed";
  const std::string path = ":" + path_with_first(fake_lpr_path_dir(printed)).second + "::";
  const RunResult run = run_ade1d({.input = to_printer, .cwd = r.dir, .env = {{"PATH", path}}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ends_with(read_file(printed), FINAL_LINE));
  EXPECT_FALSE(std::filesystem::exists(r.dir + "/started_here"));
}

}  // namespace
