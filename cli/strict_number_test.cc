/*
 * Checks that the strict parsers take a whole text or refuse it, and that the reason for a refusal
 * stays short and printable. Both parsers are run over a list of accepted and a list of refused
 * texts.
 */
#include "cli/strict_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ade1d {

namespace {

TEST(StrictNumber, ReadsWholeDecimalsOnly) {
  struct Case {
    std::string text;
    double value;
  };
  // -0.0 equals 0.0 in this comparison, so the sign of a zero is not checked.
  const std::vector<Case> accepted = {{"2", 2.0},     {"-0.5", -0.5},   {"+.5", 0.5},       {"5.", 5.0},
                                      {"1.5e-3", 0.0015}, {"1E3", 1000.0}, {"0.1", 0.1},  {"-0", -0.0}};
  for (const Case& c : accepted) {
    double v = 99.0;
    EXPECT_TRUE(parse_decimal(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  for (const std::string text : {"", "+", "-", "1,5", "1 ", " 1", "0x10", "1p3", "inf", "-nan", "1e", "++1", "+-1",
                                 "1e999", "--1", ".", "e5"}) {
    // 99 is the value of none of these texts, so a refusal that wrote to v would show.
    double v = 99.0;
    EXPECT_FALSE(parse_decimal(text, v)) << text;
    EXPECT_EQ(v, 99.0) << text;
  }
}

TEST(StrictNumber, SaysWhyATextIsRefusedShowingItOnOneShortLine) {
  EXPECT_EQ(refused_decimal("1e999"), "\"1e999\" is out of the range of numbers");
  EXPECT_EQ(refused_decimal("-1e999"), "\"-1e999\" is out of the range of numbers");
  EXPECT_EQ(refused_decimal("1;2"), "\"1;2\" is not a number");
  // The trailing x decides: a text counts as out of range only if it is otherwise a well-formed
  // number.
  EXPECT_EQ(refused_decimal("1e999x"), "\"1e999x\" is not a number");
  EXPECT_EQ(refused_decimal("1\n2"), "\"1\\x0a2\" is not a number");
  EXPECT_EQ(refused_decimal(std::string(100000, '7') + "x"), "\"" + std::string(40, '7') + "...\" is not a number");
}

TEST(StrictNumber, ReadsWholeNumbersOnly) {
  struct Case {
    std::string text;
    long long value;
  };
  // The last entry is the largest long long; the refused list below holds that number plus one.
  const std::vector<Case> accepted = {{"4", 4},   {"+4", 4}, {"-1", -1}, {"007", 7}, {"0", 0},
                                      {"9223372036854775807", 9223372036854775807LL}};
  for (const Case& c : accepted) {
    long long v = 99;
    EXPECT_TRUE(parse_whole_number(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  for (const std::string text : {"", "+", "-", "4.0", "4.", "1e3", "0x10", " 4", "4 ", "+-4", "--4", "++4", "4x",
                                 "9223372036854775808", "99999999999999999999", "\xd9\xa4"}) {
    long long v = 99;
    EXPECT_FALSE(parse_whole_number(text, v)) << text;
    EXPECT_EQ(v, 99) << text;
  }
}

}  // namespace

}  // namespace ade1d
