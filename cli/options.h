// The command line of a companion program, read by one table of its options: the forms
// every program takes alike (--name value, --name=value, -o value, -ovalue, --, --help,
// --version), the usage text made from the table, and one line naming what was wrong.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/diagnostic.h"

namespace ade1d {

// What an option takes, and how its value is checked before the program sees it.
enum class OptionValue {
  none,         // a flag; --name=value is refused
  text,         // any text, the program reads it ("v,D" of --fit)
  input_file,   // a file name, not empty
  output_file,  // a file name, neither empty nor "-": standard output is never an output file
  number,       // a decimal number, read by parse_decimal
  whole,        // a whole number from least to most, read by parse_whole_number
};

struct OptionSpec {
  int id = 0;               // the program's name for the option, handed back in the parse
  std::string_view name = {};  // the long name without its dashes ("jobs"); empty for none
  char letter = 0;          // the short name ('j' for -j); 0 for none
  OptionValue value = OptionValue::none;
  std::string_view argument = {};  // the value's name in the usage ("N", "FILE")
  std::string_view help = {};      // its text in the usage; '\n' breaks a line
  bool repeats = false;       // may be given more than once, each value kept; a flag may always
  long long least = 0, most = 0;  // the range of a whole number
};

// An operand's line in the usage ("OBS.csv", its help).
struct OperandHelp {
  std::string_view label;
  std::string_view help;
};

struct OptionTable {
  std::string_view program;   // "ade1d-fit"
  std::string_view synopsis;  // after "usage: ade1d-fit ": "OBS.csv [OPTION]..."
  std::string_view about;     // lines between the synopsis and the list, or empty
  std::span<const OperandHelp> operands;
  std::span<const OptionSpec> options;
  std::string_view epilogue;  // lines after the list, or empty
};

// One option as it was given, in the order of the command line.
struct GivenOption {
  int id = 0;
  std::string spelled;     // as written, without a joined value: "-j", "--jobs"
  std::string text;        // the value's text; empty for a flag
  double number = 0.0;     // the value of OptionValue::number
  long long whole = 0;     // the value of OptionValue::whole
};

struct ParsedCommandLine {
  std::vector<GivenOption> options;
  std::vector<std::string> operands;  // every argument that is not an option, in order
  bool help = false;     // --help or -h was given: the parse ended there
  bool version = false;  // --version was given: the parse ended there
};

// Reads args (the arguments after the program's name) by the table. An argument that does
// not begin with "-", "-" itself, and every argument after "--" is an operand; a value is
// the rest of its argument after "=" (long) or the letter (short), else the next argument,
// whatever it begins with. --help, -h and --version end the parse at once. On a fault the
// parse holds what came before it and the diagnostic (no file, no line) one of:
//   unknown option --lenght; did you mean --length?      (the nearest name by edits, if near)
//   --json needs a file name      -j needs a whole number from 1 to 256
//   --v needs a number: "0x1" is not a number      -j needs a whole number from 1 to 256, not "0"
//   --json given twice      --force takes no value
//   --json -: standard output is not an output file; name a file (./- for a file named -)
Diagnostic parse_command_line(const OptionTable& table, const std::vector<std::string_view>& args,
                              ParsedCommandLine& parsed);

// The usage: "usage: PROGRAM SYNOPSIS", the about text, a line for each operand and
// option (labels such as "-j N, --jobs N" in a column, their help beside them), the
// forms of a value and "--", then the epilogue. Every line ends in "\n".
std::string usage_text(const OptionTable& table);

}  // namespace ade1d
