// Hostile input for the whole program: odd bytes, NUL bytes, very long lines, CR LF and LF
// line ends, open last lines, and randomly damaged answers and parameter files. Whatever
// it is given, a run ends by itself with status 0, 1, 10 or 20 and the text that goes with it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "e2e/process_testing.h"
#include "e2e/robustness_testing.h"

namespace {

const std::string FOR_CONSOLE = method1_for_console();
const std::string FOR_FILE = method2_for_file();

// The lines of text with line i (from 0) replaced.
std::string with_line(const std::string& text, int i, const std::string& line) {
  std::string out;
  int n = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    out += (n++ == i ? line : text.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  return out;
}

struct Hostile {
  const char* what;
  std::string typed;
  std::string parameter_file;  // params.in, when not empty
  int status;
  const char* error;  // "READ (CON)" and the like, for status 1 from a run-time error
};

TEST(Robustness, HostileBytesAndLinesEndEveryRunProperly) {
  const std::string to_file = dialog_answers(true, Results::file);
  const std::string megabyte(1 << 20, ' ');
  const Hostile cases[] = {
      {"CR LF line ends throughout", with_crlf(to_file), with_crlf(FOR_FILE), 0, ""},
      {"no line end after the last answer or the last line of the file", without_last_line_end(to_file),
       without_last_line_end(FOR_FILE), 0, ""},
      {"CR LF, the last line open", with_crlf(to_file), without_last_line_end(with_crlf(FOR_FILE)), 0, ""},
      {"a CR inside a value line belongs to the value", to_file, with_line(FOR_FILE, 0, "1.0\r5"), 1,
       "READ (params.in)"},
      {"a NUL byte inside a value", to_file, with_line(FOR_FILE, 1, std::string("0\0.5", 4)), 1, "READ (params.in)"},
      {"a NUL byte behind a value is part of the ignored rest", to_file,
       with_line(FOR_FILE, 1, std::string("0.0 \0\xff", 6)), 0, ""},
      {"bytes above 127 as a value", to_file, with_line(FOR_FILE, 3, "\xe9\xff"), 1, "READ (params.in)"},
      {"bytes above 127 as an answer are a no", "\xff\xfey\nparams.in\nn\nn\nout.txt\n", FOR_FILE, 0, ""},
      {"a NUL byte first in an answer is a no", std::string("\0y\n", 3) + "params.in\nn\nn\nout.txt\n", FOR_FILE, 0,
       ""},
      {"a megabyte of blanks before a value", to_file, with_line(FOR_FILE, 4, megabyte + "0.5"), 0, ""},
      {"a megabyte of digits as a value", to_file, with_line(FOR_FILE, 0, std::string(1 << 20, '0') + "1"), 0, ""},
      {"a megabyte long answer beginning with y", "y" + megabyte + "\ny\n" + FOR_CONSOLE + std::string(40, '\n'), "",
       0, ""},
      {"a megabyte long file name, not found", "n\n" + std::string(1 << 20, 'q') + "\n", "", 10, ""},
      {"a file name of NUL and high bytes", std::string("n\n\0\xff\x80.in\n", 9), "", 10, ""},
      {"the whole parameter file on one line", to_file, "1.0 0.0 21 0.05 0.5 0.1 0.002 2 0.1 0.2 y\n", 1,
       "READ (params.in)"},
      {"a grid of 2147483647 points in the file is refused", to_file, with_line(FOR_FILE, 2, "2147483647"), 1, ""},
      {"a time increment of -0 in the file is refused", to_file, with_line(FOR_FILE, 3, "-0"), 1, ""},
      {"a run of more steps than the counter holds is refused", to_file,
       with_line(with_line(FOR_FILE, 3, "1e-30"), 4, "3.4e38"), 1, ""},
      {"an empty parameter file", to_file, "\n", 1, "READ (params.in)"},
      {"a parameter file of blank lines only", to_file, " \n\t\n\r\n  \t \n", 1, "READ (params.in)"},
      {"nothing typed at all", "", "", 1, "READ (CON)"},
      {"only blank lines typed as values", "y\ny\n" + std::string(1000, '\n'), "", 1, "READ (CON)"},
      {"values typed without any line end", "y\ny\n1.0 0.0 11 0.01 0.1", "", 1, "READ (CON)"},
  };
  for (const Hostile& c : cases) {
    const Route r;
    if (!c.parameter_file.empty()) write_file(r.dir + "/params.in", c.parameter_file);
    const RunResult run = r.run(c.typed);
    EXPECT_EQ(improper_end(run), "") << c.what;
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
    if (c.error[0] != '\0') {
      const RuntimeError e = runtime_error_of(run.err);
      EXPECT_EQ(e.operation + " (" + e.name + ")", c.error) << c.what;
    }
    if (c.status == 0 && c.typed.find("out.txt") != std::string::npos) {
      EXPECT_TRUE(ends_with(read_file(r.dir + "/out.txt"), FINAL_LINE)) << c.what;
    }
  }
}

TEST(Robustness, NoRunWaitsForInputThatCannotCome) {
  // Standard input not open at all, and a terminal whose user gives the end-of-input key at
  // the first question, at a value and at the first console pause.
  const RunResult closed = run_ade1d({.stdin_closed = true});
  EXPECT_EQ(improper_end(closed), "");
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(runtime_error_of(closed.err).name, "CON");
  const struct {
    std::string typed;
    std::string waiting_at;  // the last prompt shown
  } cases[] = {{"", "DO YOU WANT CONSOLE INPUT (Y) ?"},
               {"y\ny\n1.0\n", "Enter the intial condition "},
               {"y\ny\n" + FOR_CONSOLE, "Enter a Character to Continue "}};
  for (const auto& c : cases) {
    const RunResult pty = run_ade1d({.input = c.typed, .terminal = true});
    EXPECT_EQ(improper_end(pty), "") << c.typed;
    EXPECT_EQ(pty.status, 1) << c.typed;
    EXPECT_EQ(runtime_error_of(pty.err).operation + " (" + runtime_error_of(pty.err).name + ")", "READ (CON)");
    EXPECT_TRUE(ends_with(without_last_line_end(pty.out), c.waiting_at)) << pty.out;
  }
}

// Damage drawn from a fixed seed, so a failure is the same on every run. Damaged values are
// kept small (every number below is at most 150), so no run asks for more than a few
// thousand steps: a damaged run ends by its own rules, not by a time limit.
const std::vector<std::string> DAMAGED_VALUES = {
    "", " ", "\t", ",", "/", "3*", "2*0.5", "0*5", "abc", "\xff\xfe", std::string(1, '\0'), "1..2", "2.5", "'q'",
    "1e39", "-1", "0", "1", "2", "150", "101", "3", ".", "+", "-0", "0.5D0", "1.5-1", "y", "Y", "n",
    std::string(3000, ' ') + "7", "0.1 comment", "\r", "1\r\r", "NaN", "inf"};
const std::vector<std::string> DAMAGED_ANSWERS = {"y", "Y", "yes", "n", "N", "", " y", "\xff", std::string("\0y", 2),
                                                  "x", std::string(5000, 'y')};
const std::vector<std::string> NAMES = {"params.in", "out.txt", "", "  params.in  ", "missing.in", ".", "con",
                                        "PRN", "prn.txt", "params.in.but.longer.than.twenty"};

std::string damaged(const std::string& text, std::mt19937& random, const std::vector<std::string>& pool, int percent) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    start = end + 1;
    const int dice = static_cast<int>(random() % 100);
    if (dice < percent) line = pool[random() % pool.size()];
    else if (dice < percent + 2) line = line.substr(0, random() % (line.size() + 1));  // cut short
    else if (dice < percent + 4) continue;                                              // left out
    else if (dice < percent + 5) line += "\n" + line;                                  // twice
    out += line + (random() % 4 == 0 ? "\r\n" : "\n");
  }
  if (random() % 3 == 0) out = without_last_line_end(out);
  return out;
}

TEST(Robustness, RandomlyDamagedAnswersAndParameterFilesEndProperly) {
  std::mt19937 random(20261222);
  const Route printer_home;
  const std::string printed = printer_home.dir + "/printed";
  const auto printer = path_with_first(fake_lpr_path_dir(printed));
  for (int n = 0; n < 200; ++n) {
    const bool from_file = random() % 2 == 0;
    const Results results = static_cast<Results>(random() % 3);
    std::string answers = dialog_answers(from_file, results);
    for (const std::string& name : {std::string("params.in"), std::string("out.txt")}) {
      const auto at = answers.find(name);
      if (at == std::string::npos || random() % 8 != 0) continue;
      answers.replace(at, name.size(), NAMES[random() % NAMES.size()]);
    }
    answers = damaged(answers, random, DAMAGED_ANSWERS, 3);
    const std::string& values = results == Results::console ? FOR_CONSOLE : FOR_FILE;
    const std::string parameters = damaged(values, random, DAMAGED_VALUES, 5);
    const std::string pauses = damaged(std::string(random() % 12, '\n'), random, DAMAGED_ANSWERS, 20);
    const std::string typed = answers + (from_file ? pauses : parameters + pauses);

    const Route r;
    write_file(r.dir + "/params.in", from_file ? parameters : FOR_FILE);
    if (random() % 4 == 0) write_file(r.dir + "/out.txt", "old\r\n");
    const RunResult run = r.run(typed, {printer});
    ASSERT_EQ(improper_end(run), "") << "case " << n << "\n--- typed\n" << typed << "\n--- params.in\n"
                                     << read_file(r.dir + "/params.in") << "\n--- out\n" << run.out;
  }
}

}  // namespace
