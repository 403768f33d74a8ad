/*
 * Checks parse_batch_options together with the general parser beneath it, and the usage text made
 * from the same table. Accepted command lines are compared field by field, refused ones by their
 * whole message. A change of wording in the table or the parser therefore shows up here.
 */
#include "batch/batch_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options_testing.h"

namespace ade1d {

namespace {

using Args = std::vector<std::string_view>;
using Names = std::vector<std::string>;

TEST(BatchOptions, EveryFormOfTheOptions) {
  BatchOptions o;
  // After -- every word is an operand, so --force is a file name here and o.force stays false.
  ASSERT_FALSE(failed(parse_batch_options({"-j4", "a.in", "--console", "--", "-b.in", "--force"}, o)));
  EXPECT_EQ(o.jobs, 4);
  EXPECT_EQ(o.destination, Destination::console);
  EXPECT_EQ(o.parameter_files, (Names{"a.in", "-b.in", "--force"}));
  EXPECT_FALSE(o.force);

  // The same object is parsed into again, so the console chosen above must be gone. A lone - is an
  // operand, while the - after --files-from is that option's value.
  ASSERT_FALSE(failed(parse_batch_options(
      {"--jobs=256", "--printer", "--printer", "--no-progress", "-", "--files-from", "-", "--files-from=b.list"}, o)));
  EXPECT_EQ(o.jobs, 256);
  EXPECT_EQ(o.destination, Destination::printer);
  EXPECT_EQ(o.progress, ProgressChoice::none);
  EXPECT_EQ(o.parameter_files, Names{"-"});
  EXPECT_EQ(o.names_files, (Names{"-", "b.list"}));

  // Values may be the next word or be attached to the letter, and a plus sign is taken: +2 gives
  // 2.
  ASSERT_FALSE(failed(parse_batch_options({"--jobs", "+2", "--progress", "-ox.out", "--force", "r.in"}, o)));
  EXPECT_EQ(o.jobs, 2);
  EXPECT_EQ(o.progress, ProgressChoice::log);
  EXPECT_EQ(o.output_file, "x.out");
  EXPECT_TRUE(o.force);
  EXPECT_EQ(o.parameter_files, Names{"r.in"});

  ASSERT_FALSE(failed(parse_batch_options({"-o", "x.out", "--console", "--help"}, o)));
  EXPECT_TRUE(o.help);
  // The parse stops at --version, so the unknown option after it is not reported.
  ASSERT_FALSE(failed(parse_batch_options({"--version", "--frobnicate"}, o)));
  EXPECT_TRUE(o.version);
}

TEST(BatchOptions, RefusesWithOneLineNamingTheFault) {
  struct Case {
    Args args;
    std::string message;
  };
  // A message names the option as it was typed, -j or --jobs, and for a repeat the second
  // spelling. A number too large for 64 bits gets the same range message as any other bad value,
  // and a value that is absent, as in a.in -j, leaves out the "not" part.
  const std::vector<Case> cases = {
      {{"-j", "0x4", "a.in"}, "-j needs a whole number from 1 to 256, not \"0x4\""},
      {{"-j", "4x"}, "-j needs a whole number from 1 to 256, not \"4x\""},
      {{"-j", " 4"}, "-j needs a whole number from 1 to 256, not \" 4\""},
      {{"--jobs="}, "--jobs needs a whole number from 1 to 256, not \"\""},
      {{"-j00000"}, "-j needs a whole number from 1 to 256, not \"00000\""},
      {{"--jobs", "-1"}, "--jobs needs a whole number from 1 to 256, not \"-1\""},
      {{"-j", "99999999999999999999"}, "-j needs a whole number from 1 to 256, not \"99999999999999999999\""},
      {{"a.in", "-j"}, "-j needs a whole number from 1 to 256"},
      {{"-j2", "--jobs", "3"}, "--jobs given twice"},
      {{"-o", ""}, "-o needs a file name"},
      {{"-o", "-", "a.in"}, "-o -: standard output is not an output file; name a file (./- for a file named -)"},
      {{"-o", "a.out", "-o", "b.out", "a.in"}, "-o given twice"},
      {{"--files-from", ""}, "--files-from needs a file name"},
      {{"--files-from", "-", "--files-from", "-"}, "--files-from - given twice: standard input holds one list"},
      {{"--frobnicate", "a.in"}, "unknown option --frobnicate"},
      {{"--froce", "a.in"}, "unknown option --froce; did you mean --force?"},
      {{"--no-progess"}, "unknown option --no-progess; did you mean --no-progress?"},
      {{"-x"}, "unknown option -x"},
      {{"--force=yes"}, "--force takes no value"},
      {{"--console", "--printer"}, "--console and --printer exclude each other"},
      {{"--console", "-o", "x.out", "a.in"}, "-o names an output file, and the results go to the console"},
      {{"--printer", "-o", "x.out", "a.in"}, "-o names an output file, and the results go to the printer"},
  };
  for (const Case& c : cases) {
    BatchOptions o;
    // The first argument labels a failure, so each case needs at least one.
    EXPECT_EQ(parse_batch_options(c.args, o).message, c.message) << c.args[0];
  }
}

TEST(BatchOptions, TheUsageFitsEightyColumns) {
  // Searching backwards from position 0 can match only at the start, so 0 means the text begins
  // with this line.
  EXPECT_EQ(usage_text(BATCH_OPTION_TABLE).rfind("usage: ade1d-run [OPTION]... RUN.in...\n", 0), 0u);
  EXPECT_EQ(usage_lines_too_wide(BATCH_OPTION_TABLE), std::vector<std::string>{});
}

}  // namespace

}  // namespace ade1d
