// The channel layer end to end: the probe and ade1d run through pipes, files and a
// pseudo-terminal, whole byte streams compared.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e/process_testing.h"

namespace {

// The harness itself: what the other end-to-end tests rely on.
TEST(Harness, PipesKeepStandardOutputAndErrorApartAndReportTheStatus) {
  // The input mixes CR LF with a last line that has no line end, so a harness that translated or
  // completed lines would fail here. Status 3 comes from the shell's own exit.
  const RunResult r = run_binary("/bin/sh", {.args = {"-c", "cat; echo oops >&2; exit 3"}, .input = "a\r\nb"});
  EXPECT_EQ(r.out, "a\r\nb");
  EXPECT_EQ(r.err, "oops\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_FALSE(r.timed_out);

  // A closed standard input must differ from an empty one: on empty input cat ends with 0, on a
  // closed descriptor its read fails. Only 0 is ruled out, as the exact failure status is cat's
  // own choice.
  const RunResult closed = run_binary("/bin/sh", {.args = {"-c", "cat 2>/dev/null; echo $?"}, .stdin_closed = true});
  EXPECT_NE(closed.out, "0\n");
}

// The typed line comes back as the terminal's echo, ending in a bare LF, while the program's own
// lines carry CR LF. That difference lets the console tests tell an answer from a record. The
// second read finds no more input, fails, and so prints "end".
TEST(Harness, TerminalTypesEachLineWhenTheProgramReadsThenTheEndOfInput) {
  const RunResult r = run_binary(
      "/bin/sh", {.args = {"-c", "printf 'Q?'; read a; printf '<%s>\\r\\n' \"$a\"; read b || printf 'end\\r\\n'"},
                  .input = "x y\n",
                  .terminal = true});
  EXPECT_EQ(r.out, "Q?x y\n<x y>\r\nend\r\n");
  EXPECT_EQ(r.status, 0);
}

// With exec the sleep replaces the shell, so the kill hits the sleeping process itself and no
// grandchild keeps the output pipe open. Death by a signal is reported as 128 plus its number,
// here 9 for SIGKILL.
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

namespace {

// Put before each script given to probe(): channel 5 is then the console's input and channel 6 its
// output, as the probe's exists and show operations expect of channel 6.
const std::string CONSOLE = "open 5 none con\nopen 6 none con\n";
const std::string STOP_TEXT = "Stop - Program terminated.\r\n";

// The script has to be the first argument, so it is inserted ahead of any the caller set; a
// caller's "--" and the names after it then follow it. The options are taken by value, so the
// caller's own stay unchanged.
RunResult probe(const std::string& script, RunOptions options = {}) {
  options.args.insert(options.args.begin(), CONSOLE + script);
  return run_binary(CHANNEL_PROBE_BINARY, options);
}

// The error text starts with a line end of its own, then gives the operation with the file or
// device in brackets, then the reason after "- ".
std::string error_lines(const std::string& operation_and_name, const std::string& description) {
  return "\r\n" + operation_and_name + "\r\n- " + description + "\r\n";
}

// Where each record's line ends on the console, and what follows the stop texts.
TEST(ConsoleLines, RecordsPromptsAnswersAndStopTexts) {
  // In a script, "write 6  A?" has two blanks: the first ends the channel number, the second is
  // the record's control character, which the console takes and does not show.
  const struct {
    const char* what;
    bool terminal;
    std::string script;
    std::string input;
    // On a terminal a read ends the open line, so a stop right after it owes nothing. After a
    // write, or when redirected, the last record's line is still open, and its line end follows
    // the stop text as an extra CR LF.
    std::string out;
    int status;
  } cases[] = {
      {"the first record at the cursor, each answer below its prompt, the stop after a read", true,
       "write 6  A?\nread 5\nwrite 6  B?\nread 5\nstop", "x\ny\n", "A?\r\nx\nB?\r\ny\n" + STOP_TEXT, 0},
      {"the stop after a write keeps the open line for the end", true, "write 6  A?\nread 5\nwrite 6  R\nstop",
       "x\n", "A?\r\nx\nR\r\n" + STOP_TEXT + "\r\n", 0},
      {"a prompt ending in an empty record leaves an empty line before the answer", true,
       "write 6  M\nwrite 6 \nread 5\nstop", "x\n", "M\r\n\r\nx\n" + STOP_TEXT, 0},
      {"a code stop after a read", true, "write 6  Q4?\nread 5\ncode 20", "n\n", "Q4?\r\nn\nReturn code 20\r\n", 20},
      {"a stop before any output", true, "stop", "", STOP_TEXT, 0},
      {"redirected: a read ends no line", false, "write 6  A?\nread 5\nwrite 6  B?\nread 5\nstop", "x\ny\n",
       "A?\r\nB?\r\n" + STOP_TEXT + "\r\n", 0},
      {"a code stop after a write", false, "write 6  MI\ncode 10", "", "MI\r\nReturn code 10\r\n\r\n", 10},
      {"the refused stop", false, "refused", "", STOP_TEXT, 1},
  };
  for (const auto& c : cases) {
    const RunResult r = probe(c.script, {.input = c.input, .terminal = c.terminal});
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
  }
}

// Console lines longer than one read of the input, the line ends, a last line without LF.
TEST(ConsoleInput, LinesAreWholeWhateverTheirLength) {
  const std::string long_line(10000, 'x');
  // Four lines are read: "a" loses its CR LF, the 10000 characters come back uncut, the empty line
  // stays a line, and " b\rc\r" keeps its inner CR but loses the one at its end, though no LF
  // follows.
  const RunResult r = probe("show 5\nshow 5\nshow 5\nshow 5", {.input = "a\r\n" + long_line + "\n\n b\rc\r"});
  EXPECT_EQ(r.out, "[a]\r\n[" + long_line + "]\r\n[]\r\n[ b\rc]\r\n" + STOP_TEXT + "\r\n");
  EXPECT_EQ(r.status, 0);

  // A line that never ends (standard input on /dev/zero) is refused once it is longer than
  // any answer, instead of taking every byte of memory.
  const RunResult endless = probe("show 5", {.input = std::string((std::size_t{1} << 26) + (1 << 16), '0')});
  // The input is 64 MiB plus 64 KiB of "0" without a line end, just past the limit.
  EXPECT_EQ(endless.err, error_lines("READ (CON)", "a line longer than 64 MiB: not an answer"));
  EXPECT_EQ(endless.status, 1);
}

// The run-time error form, the output already made, and exit status 1.
TEST(RunTimeErrors, NameTheOperationAndTheChannelsFileOrDevice) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/data.in", "1\n");
  write_file(dir + "/exists", "kept\r\n");
  const std::string made_dir = dir + "/d";
  ASSERT_EQ(mkdir(made_dir.c_str(), 0755), 0);
  // Names are given with blanks around them in two cases and reported without them. "Con.dat"
  // opens as the console device despite its extension, so the failure comes only at the rewind and
  // names CON. Output written before an error still appears, with its line ended.
  const struct {
    std::string script;
    std::string out;
    std::string err;
  } cases[] = {
      {"open 4 old data.in\nread 4\nwrite 6  P\nread 4", "P\r\n", error_lines("READ (data.in)", "end of file")},
      {"write 6  A?\nread 5", "A?\r\n", error_lines("READ (CON)", "end of input on the console")},
      {"open 8 new  exists ", "", error_lines("OPEN (exists)", "File exists")},
      {"open 4 old  d ", "", error_lines("OPEN (d)", "Is a directory")},
      {"open 8 old missing", "", error_lines("OPEN (missing)", "No such file or directory")},
      {"open 4 old Con.dat\nrewind 4", "", error_lines("REWIND (CON)", "a device cannot be rewound")},
      {"write 6  v\nfail 5 READ value not numeric", "v\r\n", error_lines("READ (CON)", "value not numeric")},
  };
  for (const auto& c : cases) {
    const RunResult r = probe(c.script, {.cwd = dir});
    EXPECT_EQ(r.out, c.out) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
    EXPECT_EQ(r.status, 1) << c.script;
  }
  // Opening an existing file as new must fail without touching what it holds.
  EXPECT_EQ(read_file(dir + "/exists"), "kept\r\n");

  const RunResult closed = probe("read 5", {.stdin_closed = true});
  EXPECT_EQ(closed.err, error_lines("READ (CON)", "Bad file descriptor"));
  EXPECT_EQ(closed.status, 1);
}

// Writing to a pipe nobody reads raises SIGPIPE, which by default would kill the process and give
// status 141. The expected status 1 and error text show that the failure is handled as an ordinary
// write error.
TEST(ConsoleFailures, AFailedConsoleWriteIsAWriteErrorNotADeathBySignal) {
  const RunResult unread = probe("write 6  A", {.stdout_unread = true});
  EXPECT_EQ(unread.err, error_lines("WRITE (CON)", "Broken pipe"));
  EXPECT_EQ(unread.status, 1);

  const RunResult full = probe("write 6  A", {.stdout_path = "/dev/full"});
  EXPECT_EQ(full.err, error_lines("WRITE (CON)", "No space left on device"));
  EXPECT_EQ(full.status, 1);
}

TEST(FileChannels, RecordsAsBuiltWithCrLf) {
  const std::string dir = make_temp_dir();
  // A file keeps the control characters as data: " a" and "0\tb" are stored as given, and an empty
  // record is just CR LF. The free text is a single blank and is stored as two, because free text
  // gets one blank put in front.
  const RunResult r = probe("open 8 new out.txt\nwrite 8  a\nwrite 8 \nfree 8  \nwrite 8 0\tb\nstop", {.cwd = dir});
  EXPECT_EQ(read_file(dir + "/out.txt"), " a\r\n\r\n  \r\n0\tb\r\n");
  EXPECT_EQ(r.out, STOP_TEXT);
  EXPECT_EQ(r.status, 0);
}

TEST(FileChannels, RewoundOutputIsCutByTheFirstRecordOnly) {
  const std::string dir = make_temp_dir();
  // The old content is longer than the new record, so anything left uncut would show up after "
  // new".
  const std::string old = " one\r\n two\r\n three\r\n";
  write_file(dir + "/f", old);
  EXPECT_EQ(probe("open 8 old f\nrewind 8\nstop", {.cwd = dir}).status, 0);
  EXPECT_EQ(read_file(dir + "/f"), old);
  EXPECT_EQ(probe("open 8 old f\nrewind 8\nwrite 8  new\nstop", {.cwd = dir}).status, 0);
  EXPECT_EQ(read_file(dir + "/f"), " new\r\n");
}

// The input file is read whole at its open, so results may replace it.
TEST(FileChannels, InputFileThatIsAlsoTheOutputFileIsReadBeforeItIsReplaced) {
  const std::string dir = make_temp_dir();
  // A CR counts as part of a line end only before the LF or at the end of the file, so
  // "second\rpart" stays one line and "last\r" reads as "last".
  write_file(dir + "/f", "first\r\nsecond\rpart\nlast\r");
  const RunResult r = probe(
      "open 4 old f\nrewind 4\nopen 8 old f\nrewind 8\nwrite 8  result\nshow 4\nshow 4\nshow 4\nrewind 4\nshow 4\nstop",
      {.cwd = dir});
  EXPECT_EQ(r.out, "[first]\r\n[second\rpart]\r\n[last]\r\n[first]\r\n" + STOP_TEXT + "\r\n");
  EXPECT_EQ(read_file(dir + "/f"), " result\r\n");
}

// A file too large for the limit fails its write; what fitted stays in the file.
TEST(FileChannels, AFailedFileWriteKeepsTheRecordsBefore) {
  const std::string dir = make_temp_dir();
  // Ignoring XFSZ is inherited through exec, so passing the size limit makes the write fail
  // instead of killing the probe. The 2000 records of 12 bytes make 24000 bytes, far above a limit
  // of one block.
  const RunResult r = run_binary("/bin/sh", {.args = {"-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" \"$1\"",
                                                      CHANNEL_PROBE_BINARY, CONSOLE + "open 8 new f\nrepeat 2000 8  123456789\nstop"},
                                             .cwd = dir});
  // The stop text is already out when the failed write is reported, so only the error text and
  // status 1 show that the file is incomplete.
  EXPECT_EQ(r.out, STOP_TEXT);
  EXPECT_EQ(r.err, error_lines("WRITE (f)", "File too large"));
  EXPECT_EQ(r.status, 1);
  std::string records;
  for (int i = 0; i < 2000; ++i) records += " 123456789\r\n";
  const std::string kept = read_file(dir + "/f");
  EXPECT_FALSE(kept.empty());
  // Only a prefix is compared, since the block that ulimit counts in differs between shells and
  // the cut may fall inside a record.
  EXPECT_EQ(kept, records.substr(0, kept.size()));

  const RunResult full = probe("open 8 old /dev/full\nrewind 8\nwrite 8  x\nstop");
  EXPECT_EQ(full.err, error_lines("WRITE (/dev/full)", "No space left on device"));
  EXPECT_EQ(full.status, 1);
}

TEST(FileChannels, ExistenceOfFilesAndDevices) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/plain", "");
  write_file(dir + "/locked", "");
  ASSERT_EQ(chmod((dir + "/locked").c_str(), 0), 0);
  // Existence does not depend on read permission, and a directory counts. Blanks around a name are
  // dropped but a tab is not, so "\tplain" is another, missing name. Empty and blank names do not
  // exist; device names do, in either case and with extensions.
  const RunResult r = probe(
      "exists  plain \nexists locked\nexists .\nexists missing\nexists \nexists    \nexists prn.a.b\n"
      "exists Con\nexists \tplain",
      {.cwd = dir});
  EXPECT_EQ(r.out, "T\r\nT\r\nT\r\nF\r\nF\r\nF\r\nT\r\nT\r\nF\r\n" + STOP_TEXT + "\r\n");
}

TEST(EmptyOutputName, TheNextArgumentAsItStandsOrAskedOnTheConsole) {
  const std::string dir = make_temp_dir();
  // The name left in the script is only blanks, which counts as empty. The argument is used with
  // its leading blank, unlike a name typed on the console, so the file made is " a.out".
  const RunResult from_argument = probe("open 8 new   \nwrite 8  r\nstop", {.args = {"--", " a.out"}, .cwd = dir});
  EXPECT_EQ(from_argument.out, STOP_TEXT);
  EXPECT_EQ(read_file(dir + "/ a.out"), " r\r\n");

  const std::string ask = "File name missing or blank - please enter file name\r\nUNIT 8? ";
  const RunResult asked =
      probe("write 6  Q\nopen 8 new \nwrite 8  r\nstop", {.input = "   \n  b.out  \n", .terminal = true, .cwd = dir});
  // The blank answer brings the question again; the second is accepted and loses its blanks. The
  // open record "Q" has its line ended before the question.
  EXPECT_EQ(asked.out, "Q\r\n" + ask + "   \n" + ask + "  b.out  \n" + STOP_TEXT);
  EXPECT_EQ(read_file(dir + "/b.out"), " r\r\n");

  // A typed name is not cut to a line's usual length.
  std::string long_name;
  // A hundred "./" and "c.out" make a path of 205 characters that still means c.out in the run's
  // directory. A cut name would create another file or none.
  for (int i = 0; i < 100; ++i) long_name += "./";
  long_name += "c.out";
  const RunResult long_typed = probe("open 8 new \nwrite 8  r\nstop", {.input = "\n" + long_name + "\n", .cwd = dir});
  EXPECT_EQ(long_typed.out, ask + ask + STOP_TEXT);
  EXPECT_EQ(read_file(dir + "/c.out"), " r\r\n");
}

TEST(Printer, RecordsGoThroughTheControlCharactersToTheSpooler) {
  const std::string dir = make_temp_dir();
  const std::string bin = fake_lpr_path_dir(dir + "/printed");
  const RunResult r = probe("open 9 none prn\nwrite 9  a\nwrite 9 0b\nwrite 9 1c\nwrite 9 +d\nwrite 6  shown\nstop",
                            {.env = {path_with_first(bin)}});
  // The first record starts with no line end. After it "0" gives two line ends, "1" a line end, a
  // form feed, a backspace, a blank and a CR, and "+" a CR alone, which prints over the same line.
  // The last line is ended when the run stops.
  EXPECT_EQ(read_file(dir + "/printed"), "a\r\n\r\nb\r\n\f\b \rc\rd\r\n");
  EXPECT_EQ(r.out, "shown\r\n" + STOP_TEXT + "\r\n");
  EXPECT_EQ(r.status, 0);
}

TEST(Printer, ASpoolerThatCannotStartOrFailsIsARunTimeError) {
  const std::string dir = make_temp_dir();
  // PATH names an empty directory, so no lpr can be found. The failure belongs to the open, before
  // any record is sent to the printer.
  const RunResult missing = probe("write 6  before\nopen 9 none PRN\nstop", {.env = {{"PATH", make_temp_dir()}}});
  EXPECT_EQ(missing.out, "before\r\n");
  EXPECT_EQ(missing.err, error_lines("OPEN (PRN)", "the print spooler lpr cannot be started: No such file or directory"));
  EXPECT_EQ(missing.status, 1);

  const std::string bin = fake_lpr_path_dir(dir + "/printed", 3);
  const RunResult failing = probe("open 9 none PRN\nwrite 9  a\nstop", {.env = {path_with_first(bin)}});
  EXPECT_EQ(failing.out, STOP_TEXT);
  EXPECT_EQ(failing.err, error_lines("WRITE (PRN)", "the print spooler lpr ended with status 3"));
  EXPECT_EQ(failing.status, 1);
  EXPECT_EQ(read_file(dir + "/printed"), "a\r\n");
}

}  // namespace
