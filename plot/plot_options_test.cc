/*
 * Calls parse_plot_options on argument lists, without running the program or touching files. The
 * first test checks what each spelling stores, the second the start of the message for each
 * refusal, and the third the shape of the usage made from PLOT_OPTION_TABLE. One PlotOptions
 * serves all calls of the first test, so it also shows that a call clears what the one before it
 * stored.
 */
#include "plot/plot_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options_testing.h"

namespace ade1d {

namespace {

using Args = std::vector<std::string_view>;

TEST(PlotOptions, EveryFormOfTheOptions) {
  PlotOptions o;
  ASSERT_FALSE(failed(parse_plot_options({"run.out"}, o)));
  EXPECT_EQ(o.output_file, "run.out");
  EXPECT_EQ(o.figure_file, "");  // the program's default beside the output
  EXPECT_FALSE(o.at_given || o.choice.all || o.help || o.version);

  // Options may stand before the operand. The times include a plus sign and an exponent, both of
  // which parse_decimal takes, and they keep the order given.
  ASSERT_FALSE(failed(parse_plot_options(
      {"-o", "f.svg", "--params", "run.in", "--csv", "rows.csv", "--at", "0.5", "--times", "0.1,+2,1e16", "run.out"},
      o)));
  EXPECT_EQ(o.figure_file, "f.svg");
  EXPECT_EQ(o.params_file, "run.in");
  EXPECT_EQ(o.csv_file, "rows.csv");
  EXPECT_TRUE(o.at_given);
  EXPECT_EQ(o.at, 0.5);
  EXPECT_EQ(o.choice.times, (std::vector<double>{0.1, 2.0, 1e16}));
  EXPECT_EQ(o.output_file, "run.out");

  // The joined spellings: a value right behind its letter, or behind "=". After "--" the argument
  // -run.out is an operand in spite of its dash. The three times of the call before must be gone,
  // or --all would be refused as a second choice of curves.
  ASSERT_FALSE(failed(parse_plot_options({"-of.svg", "--params=run.in", "--at=1", "--all", "--", "-run.out"}, o)));
  EXPECT_EQ(o.figure_file, "f.svg");
  EXPECT_EQ(o.params_file, "run.in");
  EXPECT_EQ(o.at, 1.0);
  EXPECT_TRUE(o.choice.all);
  EXPECT_EQ(o.output_file, "-run.out");

  ASSERT_FALSE(failed(parse_plot_options({"-h"}, o)));
  EXPECT_TRUE(o.help);
  // Without --version this line would be refused twice over, for --csv without --params and for
  // the lack of an output file.
  ASSERT_FALSE(failed(parse_plot_options({"--version", "--csv", "x"}, o)));
  EXPECT_TRUE(o.version);
}

TEST(PlotOptions, RefusesWithOneLineNamingTheFault) {
  struct Case {
    Args args;
    std::string message;
  };
  // The cases with --colour, --times "1," and the like hold one fault each, since parsing stops at
  // the first. "-0.1" after --at is taken as its value, not as an option, and then fails the
  // range.
  const std::vector<Case> cases = {
      {{}, "no output file of ade1d given"},
      {{"a.out", "b.out"}, "more than one output file given"},
      {{"a.out", "--colour"}, "unknown option --colour"},
      {{"a.out", "--param", "a.in"}, "unknown option --param; did you mean --params?"},
      {{"a.out", "--tims", "1"}, "unknown option --tims; did you mean --times?"},
      {{"a.out", "-x"}, "unknown option -x"},
      {{"a.out", "-o", ""}, "-o needs a file name"},  // once ignored: the default figure was written
      {{"a.out", "-o"}, "-o needs a file name"},
      {{"a.out", "-o", "-"}, "-o -: standard output is not an output file; name a file (./- for a file named -)"},
      {{"a.out", "--params", "a.in", "--csv", "-"}, "--csv -: standard output is not an output file"},
      {{"a.out", "--params", ""}, "--params needs a file name"},
      {{"a.out", "-o", "a.svg", "-o", "b.svg"}, "-o given twice"},
      {{"a.out", "--times", "1", "--times", "2"}, "--times given twice"},
      {{"a.out", "--at", "0.1", "--at=0.2"}, "--at given twice"},
      {{"a.out", "--all=yes"}, "--all takes no value"},
      {{"a.out", "--at", "0x0.8"}, "--at needs a number: \"0x0.8\" is not a number"},
      {{"a.out", "--at", " 0.5"}, "--at needs a number: \" 0.5\" is not a number"},
      {{"a.out", "--at", ""}, "--at needs a number: \"\" is not a number"},
      {{"a.out", "--at", "1.5"}, "--at needs a distance from 0 to 1"},
      {{"a.out", "--at", "-0.1"}, "--at needs a distance from 0 to 1"},
      {{"a.out", "--at"}, "--at needs a number"},
      {{"a.out", "--times", "0.1,x"}, "--times needs printed times such as 0.1,0.5,2: \"x\" is not a number"},
      {{"a.out", "--times", "0x10"}, "--times needs printed times such as 0.1,0.5,2: \"0x10\" is not a number"},
      {{"a.out", "--times", " 1"}, "--times needs printed times such as 0.1,0.5,2: \" 1\" is not a number"},
      {{"a.out", "--times", "1,"}, "--times needs printed times such as 0.1,0.5,2: \"\" is not a number"},
      {{"a.out", "--times", "inf"}, "--times needs printed times such as 0.1,0.5,2: \"inf\" is not a number"},
      {{"a.out", "--times", "1e999"},
       "--times needs printed times such as 0.1,0.5,2: \"1e999\" is out of the range of numbers"},
      {{"a.out", "--times"}, "--times needs a value"},
      {{"a.out", "--csv", "rows.csv"}, "--csv needs --params"},
      {{"a.out", "--times", "0.1", "--all"}, "--times and --all choose the curves both"},
  };
  for (const Case& c : cases) {
    PlotOptions o;
    const std::string message = parse_plot_options(c.args, o).message;
    // Compares the beginning, so an expected text may leave out the end of a long message, as for
    // "--csv -". A message shorter than expected still fails. The last argument labels the case.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << (c.args.empty() ? "" : c.args.back());
  }
}

TEST(PlotOptions, TheUsageFitsEightyColumns) {
  // rfind with position 0 tests whether the text starts this way, without searching further.
  EXPECT_EQ(usage_text(PLOT_OPTION_TABLE).rfind("usage: ade1d-plot RUN.out", 0), 0u);
  // Compared as a list, so that a failure prints the lines that are too wide.
  EXPECT_EQ(usage_lines_too_wide(PLOT_OPTION_TABLE), std::vector<std::string>{});
}

}  // namespace

}  // namespace ade1d
