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

struct Row {
  double t, x, c;
};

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
  };
  for (const Case& c : cases) {
    Observations o;
    const DataError e = read_observations(c.text, c.layout, o);
    ASSERT_FALSE(e.failed) << c.what << ": line " << e.line << ": " << e.message;
    EXPECT_EQ(o.has_positions, c.has_positions) << c.what;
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
    int line;
    std::string message;
    DataLayout layout = UNIT_COLUMN;
  };
  const std::vector<Case> cases = {
      {"1,,2\n", 1, "an empty field before a comma"},
      {"1, 2,\n", 1, "an empty field after the last comma"},
      {"# c\n1;2, 3\n", 2, "\"1;2\" is not a number"},
      {"inf, 1\n", 1, "\"inf\" is not a number"},
      {"1, nan\n", 1, "\"nan\" is not a number"},
      {"1e999, 1\n", 1, "\"1e999\" is out of the range of numbers"},
      {"-1, 0.5\n", 1, "the time -1 is below 0"},
      {"1, -0.1, 0.5\n", 1, "the position -0.1 is below 0"},
      {"1, 1.5, 0.5\n", 1, "the position 1.5 lies beyond the outlet at 1"},
      {"1, 2, 3, 4\n", 1, "more than 3 fields; the data has the columns t, x, c or t, c"},
      {"1, 2\n1 2 3 4 5 6\n", 2, "more than 3 fields where the data has 2 columns"},
      {"1, 2\n\n1, 2, 3\n", 3, "3 fields where the data has 2 columns"},
      {"t, y\n", 1, "the header names a column \"y\"; the columns are t, x and c"},
      {"t, t, c\n", 1, "the header names the column \"t\" twice"},
      {"x, c\n", 1, "the header names no column t or no column c"},
      {"t, x, c, d\n", 1, "the header names more than 3 columns"},
      {"\xEF\xBB\xBFt, y\n", 1, "the header names a column \"y\""},  // the byte-order mark is no part of t
      {"t, c\n1, " + std::string(1 << 20, '7') + "x\n", 2, "\"" + std::string(40, '7') + "...\" is not a number"},
      {"1, 30.000001, 0.5\n", 1, "the position 30.000001 lies beyond the outlet at 30", {30.0, false, std::nullopt}},
      {"1, 1.0000000000000002, 0.5\n", 1, "the position 1.0000000000000002 lies beyond the outlet at 1"},
      {"# only a comment\n\n", 0, "no observations"},
      {"t, c\n", 0, "no observations"},
      {"1, 0.5\n", 1, "the data has no column x and no position was given for it (--x)", {1.0, true, std::nullopt}},
  };
  for (const Case& c : cases) {
    Observations o;
    const DataError e = read_observations(c.text, c.layout, o);
    EXPECT_TRUE(e.failed) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_EQ(e.message.substr(0, c.message.size()), c.message) << c.text.substr(0, 80);
    EXPECT_LT(e.message.size(), 200u) << c.text.substr(0, 80);
  }
  // A refusal after good rows leaves nothing behind.
  Observations o;
  EXPECT_TRUE(read_observations("1, 0.5\n2, x\n", UNIT_COLUMN, o).failed);
  EXPECT_TRUE(o.t.empty() && o.c.empty() && o.line.empty());
}

// A line of 33 million fields, as large as a data file may be, is refused at its fourth
// field: in a child whose address space allows 64 MiB beyond the text, the read neither
// runs out of memory nor takes long.
TEST(Observations, ALineOfMillionsOfFieldsIsRefusedAtItsFourth) {
  std::string text;
  text.reserve(MAX_PROGRAM_INPUT_SIZE);
  while (text.size() + 2 <= MAX_PROGRAM_INPUT_SIZE) text += "1,";
  text.back() = '\n';
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here allows";
#endif
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) _exit(4);
    std::fclose(statm);
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{64} << 20);
    const rlimit address_space{limit, limit};
    if (setrlimit(RLIMIT_AS, &address_space) != 0) _exit(4);
    try {
      Observations o;
      const DataError e = read_observations(text, UNIT_COLUMN, o);
      _exit(e.failed && e.line == 1 && e.message.rfind("more than 3 fields", 0) == 0 ? 0 : 1);
    } catch (const std::bad_alloc&) {
      _exit(3);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a wrong result, 3: out of memory, 4: no limit set";
}

TEST(Observations, RefusesMoreRowsThanAFitCanTake) {
  std::string text;
  for (std::size_t i = 0; i <= MAX_OBSERVATIONS; ++i) text += "1, 0.5\n";
  Observations o;
  const DataError e = read_observations(text, UNIT_COLUMN, o);
  EXPECT_TRUE(e.failed);
  EXPECT_EQ(e.line, static_cast<int>(MAX_OBSERVATIONS) + 1);
  EXPECT_NE(e.message.find("more than 10000 observations"), std::string::npos) << e.message;
  text.resize(text.size() - 7);
  EXPECT_FALSE(read_observations(text, UNIT_COLUMN, o).failed);
  EXPECT_EQ(o.t.size(), MAX_OBSERVATIONS);
}

TEST(Observations, KeepsTheLineOfEachRowAndListsThePositions) {
  Observations o;
  ASSERT_FALSE(read_observations("t x c\n# a\n1 0.5 0\n\n1 0.25 0\n2 0.5 1\n", UNIT_COLUMN, o).failed);
  EXPECT_EQ(o.line, (std::vector<int>{3, 5, 6}));
  EXPECT_EQ(distinct_positions(o), (std::vector<double>{0.25, 0.5}));
}

}  // namespace

}  // namespace ade1d
