/*
 * Compares formatted diagnostics with the exact text expected, then checks that the message
 * decides what counts as a fault.
 */
#include "cli/diagnostic.h"

#include <gtest/gtest.h>

namespace ade1d {
namespace {

TEST(Diagnostic, FileLineMessageAsCompilersWriteThem) {
  struct Case {
    Diagnostic d;
    // The doubled backslashes are literal: one newline byte in d must appear here as four
    // characters, \x0a.
    const char* shown;
  } cases[] = {
      {{"run.in", 7, "not a real number"}, "run.in:7: not a real number"},
      {{"run.in", 0, "cannot be opened"}, "run.in: cannot be opened"},
      {{"", 0, "unknown option --lenght"}, "unknown option --lenght"},
      {{"a\nb\x1b[2J", 3, "bad\r"}, "a\\x0ab\\x1b[2J:3: bad\\x0d"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_diagnostic(c.d), c.shown);
  EXPECT_FALSE(failed(Diagnostic{}));
  // Neither a file nor a line is needed.
  EXPECT_TRUE(failed(Diagnostic{"", 0, "x"}));
}

}  // namespace
}  // namespace ade1d
