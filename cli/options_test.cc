/*
 * Checks the parser and the usage through one small table in which every kind of value occurs.
 * Rows of arguments go through parse_command_line, each with a fresh ParsedCommandLine, and the
 * result is compared whole: options with their spelling and text and operands in order, or the
 * exact message. The usage is compared as one string, so a change to a label, the column or the
 * closing text in usage_text has to be made here as well.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ade1d {

namespace {

// The ids run from 0 in the order of OPTIONS; negative ones would collide with those of --help and
// --version.
enum { FORCE, JOBS, OUT, LIST, SCALE, NAMES, TAG };
// Besides each kind of value, the table holds the shapes that take a path of their own: OUT has a
// letter but no name, LIST alone may repeat with a value, and the label of NAMES is too wide for
// the help column.
constexpr OptionSpec OPTIONS[] = {
    {.id = FORCE, .name = "force", .help = "replace"},
    {.id = JOBS, .name = "jobs", .letter = 'j', .value = OptionValue::whole, .argument = "N",
     .help = "runs at a time\n(default 1)", .least = 1, .most = 256},
    {.id = OUT, .letter = 'o', .value = OptionValue::output_file, .argument = "FILE", .help = "the output"},
    {.id = LIST, .name = "files-from", .value = OptionValue::input_file, .argument = "LIST", .help = "names",
     .repeats = true},
    {.id = SCALE, .name = "length", .value = OptionValue::number, .argument = "L", .help = "the length"},
    {.id = NAMES, .name = "a-very-long-option-name", .value = OptionValue::text, .argument = "X", .help = "long"},
    {.id = TAG, .name = "tag", .value = OptionValue::text, .argument = "T", .help = "any text"},
};
constexpr OperandHelp OPERANDS[] = {{"RUN.in", "a parameter file"}};
// The about text and the epilogue end in a newline here because usage_text adds none to them.
constexpr OptionTable TABLE{"prog", "[OPTION]... RUN.in...", "Runs.\n", OPERANDS, OPTIONS, "Exit status: 0.\n"};

// What is compared of an option; the parsed numbers are left out and tested on their own.
struct Given {
  int id;
  std::string spelled, text;
  bool operator==(const Given&) const = default;
};

std::vector<Given> given(const ParsedCommandLine& p) {
  std::vector<Given> out;
  for (const GivenOption& g : p.options) out.push_back({g.id, g.spelled, g.text});
  return out;
}

TEST(Options, EveryFormOfAnOptionAndItsValue) {
  struct Case {
    std::vector<std::string_view> args;
    std::vector<Given> options;
    std::vector<std::string> operands;
  };
  // Values that look like options stay values, a lone dash or an empty argument is an operand, and
  // a flag given twice is kept twice.
  const std::vector<Case> cases = {
      {{"--jobs", "4", "a.in"}, {{JOBS, "--jobs", "4"}}, {"a.in"}},
      {{"--jobs=4"}, {{JOBS, "--jobs", "4"}}, {}},
      {{"-j", "4"}, {{JOBS, "-j", "4"}}, {}},
      {{"-j4"}, {{JOBS, "-j", "4"}}, {}},
      {{"-o", "-x.out"}, {{OUT, "-o", "-x.out"}}, {}},          // the next argument, whatever it begins with
      {{"-o-x.out", "--tag="}, {{OUT, "-o", "-x.out"}, {TAG, "--tag", ""}}, {}},
      {{"--tag", "--force"}, {{TAG, "--tag", "--force"}}, {}},
      {{"--tag=a=b"}, {{TAG, "--tag", "a=b"}}, {}},
      {{"a.in", "--force", "--force", "-", ""}, {{FORCE, "--force", ""}, {FORCE, "--force", ""}}, {"a.in", "-", ""}},
      {{"--", "--force", "-j4", "--"}, {}, {"--force", "-j4", "--"}},
      {{"--files-from", "a", "--files-from=-"}, {{LIST, "--files-from", "a"}, {LIST, "--files-from", "-"}}, {}},
  };
  for (const Case& c : cases) {
    ParsedCommandLine p;
    const Diagnostic d = parse_command_line(TABLE, c.args, p);
    // The first argument names the row in a failure, so no row may have empty args.
    EXPECT_FALSE(failed(d)) << c.args[0] << ": " << d.message;
    EXPECT_EQ(given(p), c.options) << c.args[0];
    EXPECT_EQ(p.operands, c.operands) << c.args[0];
  }
  ParsedCommandLine p;
  // ASSERT, since the next lines index options. "+07" is read as decimal 7, and -0.25 is exact in
  // binary, so plain equality holds.
  ASSERT_FALSE(failed(parse_command_line(TABLE, {"-j", "+07", "--length", "-2.5e-1"}, p)));
  EXPECT_EQ(p.options[0].whole, 7);
  EXPECT_EQ(p.options[1].number, -0.25);
}

TEST(Options, HelpAndVersionEndTheParseAtOnce) {
  for (const std::string_view help : {"--help", "-h"}) {
    ParsedCommandLine p;
    // --lenght and a -j without its value would both be faults; success shows that the parse
    // stopped before them.
    EXPECT_FALSE(failed(parse_command_line(TABLE, {"--force", help, "--lenght", "-j"}, p)));
    EXPECT_TRUE(p.help && !p.version);
  }
  ParsedCommandLine p;
  // The first of the two decides, as --help is not reached.
  EXPECT_FALSE(failed(parse_command_line(TABLE, {"--version", "--help"}, p)));
  EXPECT_TRUE(p.version && !p.help);
  // An argument after -- is no option, even --help; and a fault before --help is one.
  EXPECT_FALSE(failed(parse_command_line(TABLE, {"--", "--help"}, p)));
  EXPECT_FALSE(p.help);
  // No hint either: the closest spelling, --jobs, is three edits away.
  EXPECT_EQ(parse_command_line(TABLE, {"--bogus", "--help"}, p).message, "unknown option --bogus");
}

TEST(Options, RefusesWithOneLineNamingTheOptionAsGiven) {
  // Kept in a variable because the rows hold only views of it. Its 102 characters are cut to 40:
  // two dashes and 38 letters.
  const std::string long_option = "--" + std::string(100, 'a');
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  };
  // No option has the letter f, so -force is compared whole and lies one insertion from --force.
  // --forcefully is five characters longer than --force, too far for a hint.
  const std::vector<Case> cases = {
      {{"--lenght", "2"}, "unknown option --lenght; did you mean --length?"},
      {{"--lenght=2"}, "unknown option --lenght; did you mean --length?"},
      {{"--jbos", "2"}, "unknown option --jbos; did you mean --jobs?"},
      {{"-force"}, "unknown option -force; did you mean --force?"},
      {{"--forcefully"}, "unknown option --forcefully"},
      {{"--q"}, "unknown option --q"},                      // one letter off a one-letter name is no hint
      {{"-x"}, "unknown option -x"},
      {{"-hx"}, "unknown option -hx"},
      {{"--"  "\x1b[2J"}, "unknown option --\x1b[2J"},         // escaped when formatted
      {{long_option}, "unknown option --" + std::string(38, 'a') + "..."},
      {{"--force=yes"}, "--force takes no value"},
      {{"--help=x"}, "--help takes no value"},
      {{"-j"}, "-j needs a whole number from 1 to 256"},
      {{"--jobs"}, "--jobs needs a whole number from 1 to 256"},
      {{"-o"}, "-o needs a file name"},
      {{"--tag"}, "--tag needs a value"},
      {{"--length"}, "--length needs a number"},
      {{"-o", ""}, "-o needs a file name"},
      {{"--files-from="}, "--files-from needs a file name"},
      {{"-o", "-"}, "-o -: standard output is not an output file; name a file (./- for a file named -)"},
      {{"-j0"}, "-j needs a whole number from 1 to 256, not \"0\""},
      {{"--jobs=257"}, "--jobs needs a whole number from 1 to 256, not \"257\""},
      {{"-j", "0x10"}, "-j needs a whole number from 1 to 256, not \"0x10\""},
      {{"-j", " 4"}, "-j needs a whole number from 1 to 256, not \" 4\""},
      {{"-j", "4.0"}, "-j needs a whole number from 1 to 256, not \"4.0\""},
      {{"-j", "99999999999999999999"}, "-j needs a whole number from 1 to 256, not \"99999999999999999999\""},
      {{"--length", "0x1p3"}, "--length needs a number: \"0x1p3\" is not a number"},
      {{"--length", " 1"}, "--length needs a number: \" 1\" is not a number"},
      {{"--length="}, "--length needs a number: \"\" is not a number"},
      {{"--length", "inf"}, "--length needs a number: \"inf\" is not a number"},
      {{"--length", "1e999"}, "--length needs a number: \"1e999\" is out of the range of numbers"},
      {{"-o", "a", "-o", "b"}, "-o given twice"},
      {{"--jobs", "2", "-j3"}, "-j given twice"},
      {{"--tag=", "--tag="}, "--tag given twice"},
  };
  for (const Case& c : cases) {
    ParsedCommandLine p;
    const Diagnostic d = parse_command_line(TABLE, c.args, p);
    EXPECT_EQ(d.message, c.message) << c.args[0];
    EXPECT_EQ(d.file, "");
    EXPECT_EQ(d.line, 0);
  }
}

TEST(Options, TheUsageIsMadeFromTheTable) {
  // Label widths count up to 20, so help starts after 24 characters, also on the second line of
  // --jobs. The label of the long name has 27 and stands alone, its help beneath.
  EXPECT_EQ(usage_text(TABLE),
            "usage: prog [OPTION]... RUN.in...\n"
            "Runs.\n"
            "  RUN.in                a parameter file\n"
            "  --force               replace\n"
            "  -j N, --jobs N        runs at a time\n"
            "                        (default 1)\n"
            "  -o FILE               the output\n"
            "  --files-from LIST     names\n"
            "  --length L            the length\n"
            "  --a-very-long-option-name X\n"
            "                        long\n"
            "  --tag T               any text\n"
            "  -h, --help            this text\n"
            "  --version             the version\n"
            "A value follows its option as the next argument or joined to it (--name=VALUE,\n"
            "-xVALUE). After --, no argument is an option.\n"
            "Exit status: 0.\n");
}

}  // namespace

}  // namespace ade1d
