/*
 * Feeds short texts to read_observations and compares the columns it fills, or the line and
 * message of its refusal, with values written out by hand. Most tests are tables of cases run by
 * one loop, with a DataLayout supplying what the text itself can't say: where the outlet is and
 * which position holds for rows without a column x. The later tests pass what was read on to
 * residual_weights, append_observations, in_data_units and distinct_positions. One test does its
 * read in a forked child under a memory limit, and the child's exit code carries the result back
 * to the parent.
 */
#include "fit/observations.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/program_files.h"

namespace ade1d {

namespace {

// One expected observation. The order is t, x, c whatever the order of the columns in the text,
// and x is the layout's position where the text has no such column.
struct Row {
  double t, x, c;
};

// An outlet at 1 and a position of 1 for rows without a column x. This is why two-column cases
// below expect x = 1, and why a position of 1.5 is refused while 40 passes in the layout whose
// second member is true.
const DataLayout UNIT_COLUMN{1.0, false, 1.0};

TEST(Observations, ReadsEveryLayout) {
  struct Case {
    std::string what;
    std::string text;
    DataLayout layout;
    bool has_positions;
    std::vector<Row> rows;
  };
  const std::vector<Case> cases = {
      {"two columns at the given x", "0.5, 0.25\n1, 0.5\n", {1.0, false, 0.75}, false,
       {{0.5, 0.75, 0.25}, {1, 0.75, 0.5}}},
      {"three columns, blanks", "0 0.3 0\n2\t1   0.9\n", UNIT_COLUMN, true, {{0, 0.3, 0}, {2, 1, 0.9}}},
      {"a header in another order", "c,t\n0.1,2\n", UNIT_COLUMN, false, {{2, 1, 0.1}}},
      {"a quoted header in capitals", "\"X\",\"c\",\"T\"\n0.5, 0.2, 3\n", UNIT_COLUMN, true, {{3, 0.5, 0.2}}},
      {"comments, empty lines, CR LF, no last LF", "# run 4\n\n0.5 , 0.1 # note\r\n\n1\t0.2", UNIT_COLUMN, false,
       {{0.5, 1, 0.1}, {1, 1, 0.2}}},
      {"signs and exponents", "+.5, 1.5e-3\n2, -0.01\n", UNIT_COLUMN, false, {{0.5, 1, 0.0015}, {2, 1, -0.01}}},
      {"beyond the length without an outlet", "1 40 0.5\n", {30.0, true, std::nullopt}, true, {{1, 40, 0.5}}},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBFt, c\n1, 0.5\n", UNIT_COLUMN, false, {{1, 1, 0.5}}},
      {"semicolons with decimal commas", "t;c\n0,5; 0,25\n1 ;1e-3\n2,5E1;-,5\n", UNIT_COLUMN, false,
       {{0.5, 1, 0.25}, {1, 1, 0.001}, {25, 1, -0.5}}},
      {"semicolons with decimal points", "0.5;0.25;0.1\n", {1.0, false, std::nullopt}, true, {{0.5, 0.25, 0.1}}},
      {"spreadsheet names with units", "\"time [h]\",depth_cm,conc (mg/L)\n1, 0.5, 3\n", UNIT_COLUMN, true,
       {{1, 0.5, 3}}},
      {"blank-separated names and units", "Time [h]  Depth (cm)  C/C0\n1 0.5 0.2\n", UNIT_COLUMN, true,
       {{1, 0.5, 0.2}}},
  };
  // The numbers are compared exactly, not within a tolerance, so a field must be read as the same
  // double the compiler makes of the literal: "1.5e-3" as 0.0015, and with semicolons "2,5E1" as
  // 25.
  for (const Case& c : cases) {
    Observations o;
    const Diagnostic e = read_observations(c.text, c.layout, o);
    ASSERT_FALSE(failed(e)) << c.what << ": line " << e.line << ": " << e.message;
    EXPECT_EQ(o.has_positions, c.has_positions) << c.what;
    // Has to stop the test on a mismatch, because the loop below indexes the read columns by the
    // expected rows.
    ASSERT_EQ(o.t.size(), c.rows.size()) << c.what;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(o.t[i], c.rows[i].t) << c.what << " row " << i;
      EXPECT_EQ(o.x[i], c.rows[i].x) << c.what << " row " << i;
      EXPECT_EQ(o.c[i], c.rows[i].c) << c.what << " row " << i;
    }
  }
}

TEST(Observations, RefusesWithTheLineAndTheReason) {
  struct Case {
    std::string text;
    // Counted from 1 with comments and empty lines included, so the third line of "1, 2\n\n1, 2,
    // 3\n" is blamed as 3. It is 0 where the text as a whole is at fault, having no observations.
    int line;
    // Only the start of the expected message; the loop cuts the real one to this length before
    // comparing.
    std::string message;
    // Cases that leave this out get the unit column; those about a farther outlet or a missing
    // position bring their own.
    DataLayout layout = UNIT_COLUMN;
  };
  // Expected where a line mixes both separators, as in "1\t0,01": splitting at blanks and commas
  // alike would give the three fields 1, 0 and 01 instead of the two numbers meant.
  const std::string decimal_comma = "blanks and commas both separate fields here: is a comma between digits a decimal comma?";
  const std::vector<Case> cases = {
      {"1,,2\n", 1, "an empty field before a comma"},
      {"1\t0,01\n", 1, decimal_comma},
      {"t c\n0,5 0,01\n", 2, decimal_comma},
      {"1, 2\n1;2, 3\n", 2, "\"1;2\" is not a number"},
      {"1;;2\n", 1, "an empty field before a \";\""},
      {"1;2;\n", 1, "an empty field after the last \";\""},
      {"1;0,5,1\n", 1, "\"0,5,1\" is not a number"},
      {"1;0,5e999\n", 1, "\"0.5e999\" is out of the range of numbers"},
      {"t, c, sd\n1, 0.5, 0\n", 2, "the standard deviation 0 is not within 1e-100 to 1e100"},
      {"t, c, sd\n1, 0.5, 0.1\n2, 0.5, -0.01\n", 3, "the standard deviation -0.01 is not within"},
      {"t, c, sd\n1, 0.5, 1e-300\n", 2, "the standard deviation 1e-300 is not within"},
      {"1, 0.5, 0.1, 0.01\n", 1, "4 fields; the data has the columns t, x, c or t, c (a column sd needs a header)"},
      {"time [h], conc [mg/L], sd [g/L]\n", 1, "the header gives the concentration the unit \"mg/L\" and sd"},
      {"time [h<1>], c\n", 1, "the header gives t the unit \"h<1>\"; a unit is up to 16"},
      {"t_, c\n", 1, "the header names a column \"t_\""},
      {"time, t, c\n", 1, "the header names the column t twice (as \"t\")"},
      {"1, 2,\n", 1, "an empty field after the last comma"},
      {"# c\n1;2, 3\n", 2, "\"2, 3\" is not a number"},
      {"inf, 1\n", 1, "\"inf\" is not a number"},
      {"1, nan\n", 1, "\"nan\" is not a number"},
      {"1e999, 1\n", 1, "\"1e999\" is out of the range of numbers"},
      {"-1, 0.5\n", 1, "the time -1 is below 0"},
      {"1, -0.1, 0.5\n", 1, "the position -0.1 is below 0"},
      {"1, 1.5, 0.5\n", 1, "the position 1.5 lies beyond the outlet at 1"},
      {"1, 2, 3, 4, 5\n", 1, "5 fields; the data has the columns t, x, c or t, c"},
      {"1, 2\n1 2 3 4 5 6\n", 2, "6 fields where the data has 2 columns"},
      {"1, 2\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n", 2, "more than 16 fields where the data has 2 columns"},
      {"1, 2\n\n1, 2, 3\n", 3, "3 fields where the data has 2 columns"},
      {"t, y\n", 1, "the header names a column \"y\"; the columns are t, x, c and sd"},
      {"t, t, c\n", 1, "the header names the column t twice"},
      {"x, c\n", 1, "the header names no column t or no column c"},
      {"t, x, c, sd, d\n", 1, "the header names 5 columns"},
      {"\xEF\xBB\xBFt, y\n", 1, "the header names a column \"y\""},  // the byte-order mark is no part of t
      {"t, c\n1, " + std::string(1 << 20, '7') + "x\n", 2, "\"" + std::string(40, '7') + "...\" is not a number"},
      {"1, 30.000001, 0.5\n", 1, "the position 30.000001 lies beyond the outlet at 30", {30.0, false, std::nullopt}},
      {"1, 1.0000000000000002, 0.5\n", 1, "the position 1.0000000000000002 lies beyond the outlet at 1"},
      {"# only a comment\n\n", 0, "no observations"},
      {"t, c\n", 0, "no observations"},
      {"1, 0.5\n", 1, "the data has no column x and no position was given for it: give --x X, or --length L",
       {1.0, false, std::nullopt}},
      {"t c\n1 0.5\n", 1, "the data has no column x and no position was given for it: give --x X\0",
       {1.0, true, std::nullopt}},
  };
  for (const Case& c : cases) {
    Observations o;
    const Diagnostic e = read_observations(c.text, c.layout, o);
    EXPECT_TRUE(failed(e)) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_EQ(e.message.substr(0, c.message.size()), c.message) << c.text.substr(0, 80);
    // Keeps a message short however long the faulty field is: the case with a field of over a
    // million characters expects 40 of them quoted, followed by dots.
    EXPECT_LT(e.message.size(), 200u) << c.text.substr(0, 80);
  }
  // On a column without an outlet --length places nothing.
  Observations semi;
  EXPECT_EQ(read_observations("1 0.5\n", {1.0, true, std::nullopt}, semi).message.find("--length"), std::string::npos);
  // A refusal after good rows leaves nothing behind.
  Observations o;
  EXPECT_TRUE(failed(read_observations("1, 0.5\n2, x\n", UNIT_COLUMN, o)));
  EXPECT_TRUE(o.t.empty() && o.c.empty() && o.line.empty());
}

// A line of 33 million fields, as large as a data file may be, is refused at its 17th
// field: in a child whose address space allows 64 MiB beyond the text, the read neither
// runs out of memory nor takes long.
TEST(Observations, ALineOfMillionsOfFieldsIsRefusedAtItsFourth) {
  std::string text;
  // Reserved at full size so that appending never reallocates, which could leave more than the
  // text itself mapped when the child measures its size.
  text.reserve(MAX_PROGRAM_INPUT_SIZE);
  while (text.size() + 2 <= MAX_PROGRAM_INPUT_SIZE) text += "1,";
  // Replaces the last comma, so that the line doesn't end in an empty field, which would be a
  // different reason to refuse it.
  text.back() = '\n';
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here allows";
#endif
  // A limit on address space holds for the whole process, so it is set in a child and the test
  // runner keeps its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    // The first number of statm is the total size of the process in pages, which already includes
    // the text inherited from the parent.
    if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) _exit(4);
    std::fclose(statm);
    // With 25000 pages of 4096 bytes, for example, the limit is 102400000 + 67108864 = 169508864
    // bytes. Storing even 8 bytes for each of 33 million fields would take about 250 MiB and fail.
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{64} << 20);
    const rlimit address_space{limit, limit};
    if (setrlimit(RLIMIT_AS, &address_space) != 0) _exit(4);
    try {
      Observations o;
      const Diagnostic e = read_observations(text, UNIT_COLUMN, o);
      // Leaves by _exit on each path, so the child neither returns into the test runner nor
      // flushes output buffers copied from the parent.
      _exit(failed(e) && e.line == 1 && e.message.rfind("more than 16 fields", 0) == 0 ? 0 : 1);
    } catch (const std::bad_alloc&) {
      _exit(3);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only if the child ended by itself; one killed by a signal
  // fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a wrong result, 3: out of memory, 4: no limit set";
}

TEST(Observations, RefusesMoreRowsThanAFitCanTake) {
  std::string text;
  // The bound is inclusive, which makes one row more than the maximum, and the refusal is expected
  // on exactly that surplus line.
  for (std::size_t i = 0; i <= MAX_OBSERVATIONS; ++i) text += "1, 0.5\n";
  Observations o;
  const Diagnostic e = read_observations(text, UNIT_COLUMN, o);
  EXPECT_TRUE(failed(e));
  EXPECT_EQ(e.line, static_cast<int>(MAX_OBSERVATIONS) + 1);
  EXPECT_NE(e.message.find("more than 10000 observations"), std::string::npos) << e.message;
  // Drops the last row, whose "1, 0.5\n" is 7 characters, to show that the maximum itself is
  // accepted.
  text.resize(text.size() - 7);
  EXPECT_FALSE(failed(read_observations(text, UNIT_COLUMN, o)));
  EXPECT_EQ(o.t.size(), MAX_OBSERVATIONS);
}

// The units a header names, and a column sd, as each spelling gives them.
TEST(Observations, TakesUnitsAndStandardDeviationsFromTheHeader) {
  struct Case {
    std::string header;
    // Ordered length, time, concentration, unlike the headers: "t_h, depth_cm, conc_mg/L" gives
    // cm, h, mg/L. A column without a unit leaves an empty string.
    DataUnits units;
  };
  const std::vector<Case> cases = {
      {"t, x, c", {"", "", ""}},
      {"t_h, depth_cm, conc_mg/L", {"cm", "h", "mg/L"}},
      {"\"time [h]\"; \"depth (cm)\"; \"C/C0\"", {"cm", "h", "C/C0"}},
      {"time[min] z[m] concentration[µg L-1]", {"m", "min", "µg L-1"}},
      {"TIME (d), X, c (%)", {"", "d", "%"}},
  };
  for (const Case& c : cases) {
    Observations o;
    // The row follows the header's separator, since a comma is a decimal sign only beside
    // semicolons. Both spellings hold the same numbers, so one set of expectations serves all
    // cases.
    const std::string row = c.header.find(';') != std::string::npos ? "1; 0,5; 2\n" : "1, 0.5, 2\n";
    const Diagnostic e = read_observations(c.header + "\n" + row, UNIT_COLUMN, o);
    ASSERT_FALSE(failed(e)) << c.header << ": " << e.message;
    EXPECT_EQ(o.units.length, c.units.length) << c.header;
    EXPECT_EQ(o.units.time, c.units.time) << c.header;
    EXPECT_EQ(o.units.concentration, c.units.concentration) << c.header;
    // The column's 0.5 must win over the position 1 that the layout offers.
    EXPECT_EQ(o.x, std::vector<double>{0.5}) << c.header;
    EXPECT_TRUE(o.sd.empty()) << c.header;
  }
  Observations o;
  ASSERT_FALSE(failed(read_observations("sd [mg/L], t, conc [mg/L]\n0.02, 1, 0.5\n0.5, 2, 0.7\n", {1.0, false, 0.3}, o)));
  EXPECT_EQ(o.sd, (std::vector<double>{0.02, 0.5}));
  EXPECT_EQ(o.c, (std::vector<double>{0.5, 0.7}));
  // A weight is one over the standard deviation: 1 / 0.02 = 50 and 1 / 0.5 = 2.
  EXPECT_EQ(residual_weights(o), (std::vector<double>{50.0, 2.0}));
  // L and T are replaced by the units of the data; C stays a symbol below because its unit is
  // empty.
  EXPECT_EQ(in_data_units("L^2/T", {"cm", "h", ""}), "cm^2/h");
  EXPECT_EQ(in_data_units("C", {"cm", "h", ""}), "C");
}

// Several files of one fit: their rows in order, their units together, and a column sd in
// all of them or in none.
TEST(Observations, JoinsTheFilesOfOneFit) {
  // The files a and b each name one unit the other lacks and have different positions, so the
  // joined set shows both being combined; weighted and minutes each clash with it in one respect.
  Observations a, b, weighted, minutes, all;
  ASSERT_FALSE(failed(read_observations("t [h], c\n1, 0.5\n", {20.0, false, 11.0}, a)));
  ASSERT_FALSE(failed(read_observations("t, c (mg/L)\n2, 0.25\n", {20.0, false, 17.0}, b)));
  ASSERT_FALSE(failed(read_observations("t, c, sd\n2, 0.25, 0.1\n", {20.0, false, 17.0}, weighted)));
  ASSERT_FALSE(failed(read_observations("t [min], c\n2, 0.25\n", {20.0, false, 17.0}, minutes)));
  EXPECT_EQ(append_observations(all, a), "");
  EXPECT_EQ(append_observations(all, b), "");
  EXPECT_EQ(all.t, (std::vector<double>{1, 2}));
  EXPECT_EQ(all.x, (std::vector<double>{11, 17}));
  EXPECT_EQ(all.units.time, "h");
  EXPECT_EQ(all.units.concentration, "mg/L");
  EXPECT_EQ(append_observations(all, weighted).rfind("a column sd in one file and not in another", 0), 0u);
  EXPECT_EQ(append_observations(all, minutes), "the unit \"min\" differs from \"h\" of the files before");
  EXPECT_EQ(all.t.size(), 2u);  // unchanged by the refusals
}

TEST(Observations, KeepsTheLineOfEachRowAndListsThePositions) {
  Observations o;
  ASSERT_FALSE(failed(read_observations("t x c\n# a\n1 0.5 0\n\n1 0.25 0\n2 0.5 1\n", UNIT_COLUMN, o)));
  EXPECT_EQ(o.line, (std::vector<int>{3, 5, 6}));
  // Ascending and without repeats, although 0.5 comes first in the data and occurs twice.
  EXPECT_EQ(distinct_positions(o), (std::vector<double>{0.25, 0.5}));
}

}  // namespace

}  // namespace ade1d
