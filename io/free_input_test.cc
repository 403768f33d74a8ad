/*
 * Checks the free-form parsers, the text-field reader and the yes/no reader at two levels. A table
 * of single lines goes straight to parse_free_integer or parse_free_real, with no channel
 * involved. The other tests write a small file to the test temp folder, open it as INPUT_FILE and
 * read it through the channel. There the order of reads must follow the order of lines, since each
 * read goes on from where the last one stopped. Failed reads end the process, so they run in death
 * tests that match the exit code and the message.
 */
#include "io/free_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "io/channels.h"

namespace ade1d {

namespace {

using Outcome = FreeValue::Outcome;
// Picks the parser for a line, because the same text can differ by type: "2.5" is a real value but
// an integer error.
enum class Kind { integer, real };

// One line and what it must give. The integer and real members are compared only when outcome is
// value, and then only the one that kind selects; the other stays 0.
struct Case {
  std::string line;
  Kind kind;
  Outcome outcome;
  int32_t integer = 0;
  float real = 0.0f;
};

Case integer_value(std::string line, int32_t v) { return {std::move(line), Kind::integer, Outcome::value, v, 0.0f}; }
Case real_value(std::string line, float v) { return {std::move(line), Kind::real, Outcome::value, 0, v}; }
// For blank, null and error outcomes: no number is expected, so both number members keep their
// defaults and are not compared.
Case integer_gives(std::string line, Outcome o) { return {std::move(line), Kind::integer, o}; }
Case real_gives(std::string line, Outcome o) { return {std::move(line), Kind::real, o}; }

constexpr float FLOAT_MAX = std::numeric_limits<float>::max();
// 2^128 - 2^103: halfway between the largest float and 2^128; a tie rounds to 2^128.
const std::string OVERFLOW_MIDPOINT = "340282356779733661637539395458142568448";
// 1 + 2^-24: halfway between 1 and the next float; a tie rounds to 1 (even).
const std::string ONE_MIDPOINT = "1.000000059604644775390625";

// Compares representations, since -0.0f == 0.0f is true and would hide a lost sign in the "-0" and
// "-1e-46" cases.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FreeInput, ParsesLinesIntoIntegersAndReals) {
  // Some expectations need working out. In "3* 5" the value ends at the blank after the star, so
  // it is a null and the 5 is ignored. "1.5-3" is 1.5 with exponent -3. ONE_MIDPOINT with 200
  // zeros and a 1 lies just above the tie, so it must round up to 1.00000012; dropping far digits
  // would give 1. "0.", 300 zeros and "15e301" is 15 * 10^-302 * 10^301 = 1.5, though 1e301 alone
  // is far beyond a float.
  const std::vector<Case> cases = {
      // What a line gives before any value.
      integer_gives("", Outcome::blank),
      real_gives(" \t  ", Outcome::blank),
      integer_gives(",", Outcome::null),
      real_gives("  /x", Outcome::null),
      real_gives("\t,5", Outcome::null),
      // The value ends at a blank, tab, comma or slash; the rest of the line is ignored.
      real_value("0.5 comment", 0.5f),
      integer_value("\t 42\tcomment", 42),
      integer_value("7,8", 7),
      real_value("2.5/", 2.5f),
      // Repeat counts.
      real_value("3*2.5", 2.5f),
      integer_value("2147483647*-4", -4),
      integer_value("007*4", 4),
      real_gives("3*", Outcome::null),
      integer_gives("3* 5", Outcome::null),
      integer_gives("0*5", Outcome::error),
      integer_gives("+2*5", Outcome::error),
      real_gives("*5", Outcome::error),
      integer_gives("2147483648*5", Outcome::error),
      real_gives("3*4*5", Outcome::error),
      real_gives("3*x", Outcome::error),
      // Integers: the 32-bit signed range, signs, no point.
      integer_value("2147483647", 2147483647),
      integer_gives("2147483648", Outcome::error),
      integer_value("-2147483648", -2147483647 - 1),
      integer_gives("-2147483649", Outcome::error),
      integer_value("+0000000000000000000012", 12),
      integer_gives("99999999999999999999999", Outcome::error),
      integer_value("-0", 0),
      integer_gives("2.5", Outcome::error),
      integer_gives("5.", Outcome::error),
      integer_gives("1e3", Outcome::error),
      integer_gives("+", Outcome::error),
      integer_gives("12a", Outcome::error),
      // Reals: point, exponent letters E and D in either case, a bare signed exponent.
      real_value("5", 5.0f),
      real_value("5.", 5.0f),
      real_value(".5", 0.5f),
      real_value("-.25", -0.25f),
      real_value("-0", -0.0f),
      real_value("+0.0e5", 0.0f),
      real_value("1.5E3", 1.5e3f),
      real_value("1.5e-3", 1.5e-3f),
      real_value("1.5D-3", 1.5e-3f),
      real_value("2d+2", 200.0f),
      real_value("1.5-3", 1.5e-3f),
      real_value("1.5+3", 1.5e3f),
      real_value("0.1", 0.1f),
      real_gives(".", Outcome::error),
      real_gives("-", Outcome::error),
      real_gives("E5", Outcome::error),
      real_gives("1.5E", Outcome::error),
      real_gives("1.5E+", Outcome::error),
      real_gives("1.5-", Outcome::error),
      real_gives("1.2.3", Outcome::error),
      real_gives("1.5E3.0", Outcome::error),
      real_gives("1.5x", Outcome::error),
      real_gives("'text'", Outcome::error),
      real_gives("inf", Outcome::error),
      real_gives("nan", Outcome::error),
      real_gives("0x10", Outcome::error),
      real_gives(std::string("5\0", 2), Outcome::error),
      integer_gives(std::string("\0", 1), Outcome::error),
      // The single-precision range: rounding decides, ties to even.
      real_value("3.4028235e38", FLOAT_MAX),
      real_gives("3.5e38", Outcome::error),
      real_gives("-3.5e38", Outcome::error),
      real_value("340282356779733661637539395458142568447", FLOAT_MAX),
      real_gives(OVERFLOW_MIDPOINT, Outcome::error),
      real_gives("1e100000000000000000000", Outcome::error),
      real_value("1e-45", std::numeric_limits<float>::denorm_min()),
      real_value("1e-46", 0.0f),
      real_value("-1e-46", -0.0f),
      real_value("1e-100000000000000000000", 0.0f),
      // Long digit strings round as the whole number does.
      real_value(ONE_MIDPOINT, 1.0f),
      real_value(ONE_MIDPOINT + std::string(200, '0') + "1", 1.00000012f),
      real_value(ONE_MIDPOINT + std::string(200, '0'), 1.0f),
      real_value("0." + std::string(300, '0') + "15e301", 1.5f),
      real_value("15" + std::string(300, '0') + "e-301", 1.5f),
  };
  for (const Case& c : cases) {
    // Names the line in each failure below, as the loop shares the same assertions among all
    // cases.
    SCOPED_TRACE("line \"" + c.line + "\"");
    const FreeValue v = c.kind == Kind::integer ? parse_free_integer(c.line) : parse_free_real(c.line);
    EXPECT_EQ(v.outcome, c.outcome);
    // The mismatch is already recorded; comparing numbers or error text of the wrong outcome would
    // only add noise.
    if (v.outcome != c.outcome) continue;
    if (c.outcome == Outcome::error) {
      // Only the presence of a reason is checked here; the death test below pins the wording for a
      // non-integer.
      EXPECT_FALSE(v.error.empty());
    } else if (c.outcome == Outcome::value && c.kind == Kind::integer) {
      EXPECT_EQ(v.integer, c.integer);
    } else if (c.outcome == Outcome::value) {
      EXPECT_TRUE(same_bits(v.real, c.real)) << v.real << " != " << c.real;
    }
  }
}

// A file of parameter lines on channel 4, read the way the parameter dialog reads it.
std::string write_input_file(const char* file_name, std::string_view content) {
  const std::string path = testing::TempDir() + file_name;
  // Binary mode keeps the mix of \r\n and \n line ends exactly as the tests spell them.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(content.data(), 1, content.size(), f);
  // Closing flushes the bytes, so the file is complete before a channel opens it.
  std::fclose(f);
  return path;
}

TEST(FreeInput, ReadsWholeLinesFromAChannel) {
  const std::string path = write_input_file("free_input_reads.in",
                                            "\r\n   \r\n\t42 rest of the line\r\n"
                                            ",\r\n"
                                            "2.5e1 7\n"
                                            "Column run with tracer and more\r\n"
                                            "ab\r\n"
                                            "\r\n"
                                            "YES\r\n"
                                            " y\r\n"
                                            "\r\n"
                                            "3*1.5");
  open_channel(INPUT_FILE, path, OpenStatus::old_file);
  // Starts at a value the file does not hold, so a read that stores nothing is noticed. Two blank
  // lines are skipped before the 42.
  int32_t count = -1;
  read_free_value(INPUT_FILE, count, {"count"});
  EXPECT_EQ(count, 42);
  float x = 9.0f;
  read_free_value(INPUT_FILE, x, {"x"});
  EXPECT_EQ(x, 9.0f);  // the comma is a null value
  // Takes 25 from "2.5e1 7"; the 7 goes with its line, so the next read starts at the title.
  read_free_value(INPUT_FILE, x, {"x"});
  EXPECT_EQ(x, 25.0f);
  char title[20];
  read_text_field(INPUT_FILE, 20, title);
  EXPECT_EQ(std::string(title, 20), "Column run with trac");
  // The 20-character field cut the previous line, yet its tail is not left over: this read gets
  // "ab", filled with 18 blanks.
  read_text_field(INPUT_FILE, 20, title);
  EXPECT_EQ(std::string(title, 20), "ab                  ");
  // Preset to a non-blank, so the blank must come from the read. Unlike a free-form read, a text
  // field takes an empty line as its value.
  char answer = 'x';
  read_text_field(INPUT_FILE, 1, &answer);
  EXPECT_EQ(answer, ' ');
  // The three answers are "YES", " y" and an empty line. The second is no because only the first
  // character counts, and the third is consumed rather than skipped.
  EXPECT_TRUE(read_yes(INPUT_FILE));
  EXPECT_FALSE(read_yes(INPUT_FILE));
  EXPECT_FALSE(read_yes(INPUT_FILE));
  read_free_value(INPUT_FILE, x, {"x"});  // a last line without a line end
  EXPECT_EQ(x, 1.5f);
}

TEST(FreeInput, BadValueOrEndOfInputEndsTheRunNamingTheLineAndTheValue) {
  // Each run starts afresh, with channel 4 not yet open.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = write_input_file("free_input_errors.in", "\r\n2.5\r\n");
  EXPECT_EXIT(
      {
        open_channel(INPUT_FILE, path, OpenStatus::old_file);
        int32_t count = 0;
        read_free_value(INPUT_FILE, count, {"number of grid points"});
      },
      testing::ExitedWithCode(1), "READ[^\n]*\n- line 2 \\(number of grid points\\): \"2\\.5\" is not an integer\r\n$");
  // The end of the file: the line where the value was due, and the likely cause named.
  EXPECT_EXIT(
      {
        open_channel(INPUT_FILE, path, OpenStatus::old_file);
        float x = 0.0f;
        read_free_value(INPUT_FILE, x, {"inlet concentration"});
        read_free_value(INPUT_FILE, x, {"initial concentration", "a file for the other program"});
      },
      testing::ExitedWithCode(1),
      "READ[^\n]*\n- line 3 \\(initial concentration\\): end of file; likely cause: a file for the other program\r\n$");
}

}  // namespace

}  // namespace ade1d
