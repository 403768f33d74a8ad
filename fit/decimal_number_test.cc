/*
 * Checks that parse_decimal takes a text whole or refuses it without touching its output, and that
 * refused_decimal tells overflow from bad syntax.
 */
#include "fit/decimal_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ade1d {

namespace {

TEST(DecimalNumber, ReadsWholeDecimalsOnly) {
  struct Case {
    std::string text;
    double value;
  };
  const std::vector<Case> accepted = {{"2", 2.0},     {"-0.5", -0.5},   {"+.5", 0.5},       {"5.", 5.0},
                                      {"1.5e-3", 0.0015}, {"1E3", 1000.0}, {"0.1", 0.1},  {"-0", -0.0}};
  for (const Case& c : accepted) {
    double v = 99.0;
    EXPECT_TRUE(parse_decimal(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  // Several checks share the refusals: "++1" and "+-1" fail on the second sign, "0x10" and "1p3"
  // on their letter, "1e" because reading stops after the 1, and "inf" because it is not finite.
  for (const std::string text : {"", "+", "-", "1,5", "1 ", " 1", "0x10", "1p3", "inf", "-nan", "1e", "++1", "+-1",
                                 "1e999", "--1", ".", "e5"}) {
    double v = 99.0;
    EXPECT_FALSE(parse_decimal(text, v)) << text;
    EXPECT_EQ(v, 99.0) << text;
  }
}

TEST(DecimalNumber, SaysWhyATextIsRefused) {
  EXPECT_EQ(refused_decimal("1e999"), "\"1e999\" is out of the range of numbers");
  EXPECT_EQ(refused_decimal("-1e999"), "\"-1e999\" is out of the range of numbers");
  EXPECT_EQ(refused_decimal("1;2"), "\"1;2\" is not a number");
  // The leading number overflows, but the x left over makes it a syntax error first.
  EXPECT_EQ(refused_decimal("1e999x"), "\"1e999x\" is not a number");
}

}  // namespace

}  // namespace ade1d
