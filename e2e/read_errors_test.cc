// A parameter value that cannot be read names its line, the value and the text read; the
// end of the file names the line where the value was due; a file written for the other
// kind of destination is named as the likely cause when its last value fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/process_testing.h"
#include "e2e/robustness_testing.h"

namespace {

// Method 1 for results in a file: the plotting increment on line 12.
const std::string FOR_FILE = "1.0\n0.0\n11\n0.01\n0.04\n0.0\n0.05\n1\n1.0\n0.5\n0.03\n0.01\nn\n";
// The same for results on the console, without the plotting increment.
const std::string FOR_CONSOLE = "1.0\n0.0\n11\n0.01\n0.04\n0.0\n0.05\n1\n1.0\n0.5\n0.03\nn\n";

// The first lines of text, and the text with line n (from 1) replaced.
std::string first_lines(const std::string& text, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
  return text.substr(0, at);
}
std::string with_line(const std::string& text, int n, const std::string& line) {
  const std::size_t start = first_lines(text, n - 1).size();
  return text.substr(0, start) + line + text.substr(text.find('\n', start));
}

const char* const CONSOLE_FILE_CAUSE =
    "; likely cause: a parameter file written for results on the console, without the plotting-increment line";

struct Damaged {
  const char* what;
  std::string parameters;
  std::string description;  // after "- "
};

const std::vector<Damaged> DAMAGED = {
    {"a letter behind a real", with_line(FOR_FILE, 7, "0.05x comment"),
     R"(line 7 (dispersion coefficient): "0.05x" is not a real number)"},
    {"a real for an integer", with_line(FOR_FILE, 3, "2.5"), R"(line 3 (number of grid points): "2.5" is not an integer)"},
    {"an integer out of range", with_line(FOR_FILE, 3, "99999999999"),
     R"(line 3 (number of grid points): "99999999999" is out of range for a 32-bit integer)"},
    {"a real out of range", with_line(FOR_FILE, 4, "1e39"),
     R"(line 4 (time increment): "1e39" is out of range for a single-precision real)"},
    {"a bad repeat count", with_line(FOR_FILE, 1, "x*5"),
     R"(line 1 (inlet concentration): "x*5" has a repeat count that is not a number)"},
    {"empty lines before the value count as lines", "\n \n\t\n" + with_line(FOR_FILE, 1, "one"),
     R"(line 4 (inlet concentration): "one" is not a real number)"},
    {"control characters shown as escapes", with_line(FOR_FILE, 2, "0\r5\x1b[2J"),
     R"(line 2 (initial concentration): "0\x0d5\x1b[2J" is not a real number)"},
    {"a long text cut", with_line(FOR_FILE, 5, std::string(100, '9') + "x"),
     "line 5 (finish time): \"" + std::string(40, '9') + "...\" is not a real number"},
    {"a word for the method code", with_line(FOR_FILE, 8, "one"), R"(line 8 (method code): "one" is not an integer)"},
    {"after a retried method code", with_line(FOR_FILE, 8, "3\nx"), R"(line 9 (method code): "x" is not an integer)"},
    {"the file ends early", first_lines(FOR_FILE, 5), "line 6 (reaction rate constant): end of file"},
    {"the file ends in empty lines", first_lines(FOR_FILE, 5) + "\n\n", "line 8 (reaction rate constant): end of file"},
    {"the last value of a file for the console is read as the plotting increment", FOR_CONSOLE,
     std::string(R"(line 12 (plotting increment): "n" is not a real number)") + CONSOLE_FILE_CAUSE},
    {"a file for the console whose answer line is empty", with_line(FOR_CONSOLE, 12, ""),
     std::string("line 13 (plotting increment): end of file") + CONSOLE_FILE_CAUSE},
    {"a file for the console answered with a number", with_line(FOR_CONSOLE, 12, "2"),
     std::string("line 13 (restricted-printing answer): end of file") + CONSOLE_FILE_CAUSE},
    {"a bad plotting increment that is not the last value", with_line(FOR_FILE, 12, "abc"),
     R"(line 12 (plotting increment): "abc" is not a real number)"},
};

TEST(ReadErrors, ADamagedParameterFileNamesTheLineTheValueAndTheText) {
  for (const Damaged& d : DAMAGED) {
    const Route r;
    write_file(r.dir + "/params.in", d.parameters);
    const RunResult run = r.run(dialog_answers(true, Results::file));
    EXPECT_EQ(run.err, "\r\nREAD (params.in)\r\n- " + d.description + "\r\n") << d.what;
    EXPECT_EQ(run.status, 1) << d.what;
  }
}

TEST(ReadErrors, TheBatchRunnerNamesThemAlikeAndWritesNoOutputFile) {
  for (const Damaged& d : DAMAGED) {
    const std::string dir = make_temp_dir();
    write_file(dir + "/params.in", d.parameters);
    const RunResult run = run_ade1d_run({.args = {"params.in"}, .cwd = dir});
    // After any messages of the lines before it (a retried method code).
    const std::string error = "\r\nREAD (params.in)\r\n- " + d.description + "\r\n";
    EXPECT_TRUE(ends_with(run.err, error)) << d.what << "\n" << run.err;
    EXPECT_EQ(run.status, 1) << d.what;
    EXPECT_EQ(files_in(dir), std::vector<std::string>{"params.in"}) << d.what;
  }
}

// Typed values count the lines of standard input, the dialog's answers among them.
TEST(ReadErrors, ATypedValueNamesTheLineOfTheConsoleInput) {
  const RunResult run = run_ade1d({.input = "y\ny\n1\n0\nabc\n"});
  EXPECT_EQ(run.err, "\r\nREAD (CON)\r\n- line 5 (number of grid points): \"abc\" is not an integer\r\n");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
