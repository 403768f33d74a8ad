// Faults around the program: a full device or a file-size limit under the output file, a
// missing directory, a directory, an endless device or a named pipe as a file, the end of
// the input at every read, standard output closed or a pipe nobody reads, standard error
// closed, and a printer spooler missing or failing.
// Each ends the run with the run-time error that names the channel, status 1, and every
// record written before the failure still where it was written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/process_testing.h"
#include "e2e/robustness_testing.h"

namespace {

const std::string FOR_CONSOLE = method1_for_console();
const std::string FOR_FILE = method2_for_file();
// Enough lines for every console pause of either run.
const std::string PAUSES(40, '\n');

// A run of 500 steps that prints a block after each: far more than a pipe holds.
const std::string LONG_FOR_FILE = "1.0\n0.0\n21\n0.002\n1.0\n0.1\n0.002\n2\n0\n0.1\nn\n";

bool starts_with(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

std::string error_line(const RunResult& run) {
  const RuntimeError e = runtime_error_of(run.err);
  return e.present ? e.operation + " (" + e.name + ")" : "no run-time error in [" + run.err + "]";
}

std::string cut_after_lines(const std::string& text, int lines) {
  std::size_t at = 0;
  for (int i = 0; i < lines; ++i) at = text.find('\n', at) + 1;
  return text.substr(0, at);
}
int line_count(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(Faults, EndOfTypedInputAtEveryReadOfBothDialogsAndAtThePause) {
  // Values typed, results on the console: the channel dialog, every value with the grid-size,
  // time-increment and method-code retries among them, and every pause.
  const std::string with_retries = "1.0\n0.0\n150\n1\n11\n0\n0.01\n0.1\n0.0\n0.01\n0\n3\n1\n1.0\n0.5\n0.05\nn\n";
  const std::string typed = dialog_answers(false, Results::console) + with_retries + PAUSES;
  Route full;
  const RunResult complete = full.run(typed);
  ASSERT_EQ(complete.status, 0) << complete.err;
  int needed = 0;
  for (int lines = 0; lines < line_count(typed); ++lines) {
    Route r;
    const RunResult cut = r.run(cut_after_lines(typed, lines));
    EXPECT_EQ(improper_end(cut), "") << lines;
    if (cut.status == 0) {
      needed = needed == 0 ? lines : needed;
      continue;
    }
    EXPECT_EQ(needed, 0) << "a run that ended normally with " << needed << " lines failed with " << lines;
    EXPECT_EQ(error_line(cut), "READ (CON)") << lines;
    // What was shown before the input ran out is what the complete run showed up to there.
    EXPECT_TRUE(starts_with(complete.out, cut.out)) << lines << "\n" << cut.out;
  }
  EXPECT_GT(needed, line_count(dialog_answers(false, Results::console) + with_retries));  // the pauses read too
}

TEST(Faults, EndOfTheParameterFileAtEveryReadKeepsWhatWasWritten) {
  // Values from the file, results in a new file: the file cut after every line.
  Route full;
  write_file(full.dir + "/params.in", FOR_FILE);
  ASSERT_EQ(full.run(dialog_answers(true, Results::file)).status, 0);
  const std::string complete = read_file(full.dir + "/out.txt");
  for (int lines = 0; lines < line_count(FOR_FILE); ++lines) {
    Route r;
    write_file(r.dir + "/params.in", cut_after_lines(FOR_FILE, lines));
    const RunResult cut = r.run(dialog_answers(true, Results::file));
    EXPECT_EQ(cut.status, 1) << lines;
    EXPECT_EQ(error_line(cut), "READ (params.in)") << lines;
    EXPECT_TRUE(starts_with(complete, read_file(r.dir + "/out.txt"))) << lines;
  }
  // Typed answers for file input end at every line of the dialog and at the pauses.
  const std::string typed = dialog_answers(true, Results::console) + PAUSES;
  for (int lines = 0; lines < line_count(dialog_answers(true, Results::console)) + 2; ++lines) {
    Route r;
    write_file(r.dir + "/params.in", FOR_CONSOLE);
    const RunResult cut = r.run(cut_after_lines(typed, lines));
    EXPECT_EQ(cut.status, 1) << lines;
    EXPECT_EQ(error_line(cut), "READ (CON)") << lines;
  }
}

struct OpenFault {
  const char* what;
  std::string typed;
  int status;
  const char* error;
};

TEST(Faults, FilesThatCannotBeOpenedOrWrittenAndTheReadsAroundThem) {
  Route r;
  write_file(r.dir + "/params.in", FOR_FILE);
  mkdir((r.dir + "/a_directory").c_str(), 0755);
  mkfifo((r.dir + "/in.fifo").c_str(), 0644);
  mkfifo((r.dir + "/out.fifo").c_str(), 0644);
  write_file(r.dir + "/old.txt", "old\r\n");
  const OpenFault cases[] = {
      {"the output file in a directory that does not exist", "n\nparams.in\nn\nn\nno_such_dir/out.txt\n", 1,
       "OPEN (no_such_dir/out.txt)"},
      {"a directory as the input file", "n\na_directory\n", 1, "OPEN (a_directory)"},
      {"a directory as the output file, overwrite confirmed", "n\nparams.in\nn\nn\na_directory\ny\n", 1,
       "OPEN (a_directory)"},
      {"the output file on a full device", "n\nparams.in\nn\nn\n/dev/full\ny\n", 1, "WRITE (/dev/full)"},
      {"an endless device as the input file", "n\n/dev/zero\n", 1, "OPEN (/dev/zero)"},
      {"a named pipe nobody writes to as the input file", "n\nin.fifo\ny\n", 1, "READ (in.fifo)"},
      {"a named pipe nobody reads as the output file", "n\nparams.in\nn\nn\nout.fifo\ny\n", 1, "OPEN (out.fifo)"},
      {"the end of input at the overwrite question", "n\nparams.in\nn\nn\nold.txt\n", 1, "READ (CON)"},
      {"the end of input at the prompt for a missing file name", "n\nparams.in\nn\nn\n\n", 1, "READ (CON)"},
  };
  for (const OpenFault& c : cases) {
    const RunResult run = r.run(c.typed);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(error_line(run), c.error) << c.what;
  }
  EXPECT_EQ(read_file(r.dir + "/old.txt"), "old\r\n");
  struct stat info {};
  EXPECT_NE(stat((r.dir + "/no_such_dir").c_str(), &info), 0);
}

TEST(Faults, FileSizeLimitKeepsEveryByteBeforeTheFailedWrite) {
  Route full;
  write_file(full.dir + "/params.in", FOR_FILE);
  ASSERT_EQ(full.run(dialog_answers(true, Results::file)).status, 0);
  const std::string complete = read_file(full.dir + "/out.txt");
  ASSERT_GT(complete.size(), 1024u);

  // Two blocks of 512 bytes (the unit of ulimit -f), the signal ignored so the write fails.
  Route r;
  write_file(r.dir + "/params.in", FOR_FILE);
  const std::string limited = "ulimit -f 2 && trap '' XFSZ && exec \"$0\"";
  const RunResult run = run_binary(
      "/bin/sh", {.args = {"-c", limited, ADE1D_BINARY}, .input = dialog_answers(true, Results::file), .cwd = r.dir});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(error_line(run), "WRITE (out.txt)");
  EXPECT_EQ(read_file(r.dir + "/out.txt"), complete.substr(0, 1024));
}

TEST(Faults, StandardOutputClosedFullOrAPipeNobodyReads) {
  Route r;
  write_file(r.dir + "/params.in", LONG_FOR_FILE);
  const std::string typed = dialog_answers(true, Results::console) + std::string(600, '\n');
  const struct {
    const char* what;
    const char* script;  // $0 is ade1d; the status of ade1d goes to standard output as "status N"
  } cases[] = {
      {"closed", "\"$0\" >&-; echo status $?"},
      {"a full device", "\"$0\" >/dev/full; echo status $?"},
      {"a pipe whose reader has gone", "{ { sleep 0.3; \"$0\"; echo status $? >&3; } | true; } 3>&1"},
      {"a pipe whose reader goes after 200 bytes",
       "{ { \"$0\"; echo status $? >&3; } | head -c 200 >head.out; } 3>&1"},
  };
  for (const auto& c : cases) {
    const RunResult run = run_binary("/bin/sh", {.args = {"-c", c.script, ADE1D_BINARY}, .input = typed, .cwd = r.dir});
    EXPECT_EQ(run.out, "status 1\n") << c.what;
    EXPECT_EQ(error_line(run), "WRITE (CON)") << c.what;
  }
  // The reader that left after 200 bytes had the run's first 200 bytes.
  Route full;
  write_file(full.dir + "/params.in", LONG_FOR_FILE);
  const RunResult complete = full.run(typed);
  ASSERT_EQ(complete.status, 0);
  EXPECT_EQ(read_file(r.dir + "/head.out"), complete.out.substr(0, 200));
}

TEST(Faults, StandardErrorClosedNeverSendsTheMessageIntoTheOutputFile) {
  // The lowest free descriptor is 2 when the output file is opened; the message of the
  // failed read that follows must not end up in the file.
  Route r;
  write_file(r.dir + "/params.in", cut_after_lines(FOR_FILE, 5));
  const RunResult run = run_binary("/bin/sh", {.args = {"-c", "\"$0\" >/dev/null 2>&-; echo status $?", ADE1D_BINARY},
                                               .input = dialog_answers(true, Results::file),
                                               .cwd = r.dir});
  EXPECT_EQ(run.out, "status 1\n");
  EXPECT_EQ(read_file(r.dir + "/out.txt"), "");
}

TEST(Faults, PrinterSpoolerMissingFailingOrLeavingEarly) {
  Route r;
  write_file(r.dir + "/params.in", LONG_FOR_FILE);
  const std::string to_printer = dialog_answers(true, Results::printer);

  const RunResult missing = r.run(to_printer, {{"PATH", r.dir + "/no_such_dir"}});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(error_line(missing), "OPEN (PRN)");

  const std::string printed = r.dir + "/printed";
  const RunResult fine = r.run(to_printer, {path_with_first(fake_lpr_path_dir(printed, 0))});
  ASSERT_EQ(fine.status, 0) << fine.err;
  const std::string complete = read_file(printed);
  ASSERT_TRUE(ends_with(complete, FINAL_LINE));
  ASSERT_GT(complete.size(), 2u * 65536u);  // more than a pipe holds

  // A spooler that takes everything and then fails: every record reached it.
  const RunResult failing = r.run(to_printer, {path_with_first(fake_lpr_path_dir(printed, 3))});
  EXPECT_EQ(failing.status, 1);
  EXPECT_EQ(error_line(failing), "WRITE (PRN)");
  EXPECT_EQ(read_file(printed), complete);

  // A spooler that reads 300 bytes and leaves: those were the first 300 of the output.
  const Route early;
  write_file(early.dir + "/lpr", "#!/bin/sh\nhead -c 300 > '" + printed + "'\n");
  chmod((early.dir + "/lpr").c_str(), 0755);
  const RunResult leaving = r.run(to_printer, {path_with_first(early.dir)});
  EXPECT_EQ(leaving.status, 1);
  EXPECT_EQ(error_line(leaving), "WRITE (PRN)");
  EXPECT_EQ(read_file(printed), complete.substr(0, 300));
}

}  // namespace
