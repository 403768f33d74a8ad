/*
 * Turns the arguments of ade1d-run into a BatchOptions. One table gives each option its spelling,
 * value, limits and help, and it serves the parse, the usage text and the usage errors. The
 * general parser first checks the words against that table; the switch then copies what was found
 * into the options, and rules that involve two options are applied here. A fault comes back as a
 * diagnostic, and the options may then be only partly filled.
 */
#include "batch/batch_options.h"

#include <algorithm>

namespace ade1d {

namespace {

// Each id ties a row of OPTIONS to its case in parse_batch_options. The switch has no default, so
// a row without a case would be accepted and do nothing.
enum BatchOption { OUTPUT, CONSOLE, PRINTER, FORCE, JOBS, FILES_FROM, PROGRESS, NO_PROGRESS };

constexpr OptionSpec OPTIONS[] = {
    {.id = OUTPUT, .letter = 'o', .value = OptionValue::output_file, .argument = "FILE",
     .help = "the output file (one parameter file only; default: the\n"
             "parameter file's name with .out for its extension, RUN.out)"},
    {.id = CONSOLE, .name = "console",
     .help = "the records on standard output, as ade1d shows them on the\n"
             "console, without its pauses"},
    {.id = PRINTER, .name = "printer",
     .help = "the records to the printer (the print spooler lpr), as\n"
             "ade1d sends them"},
    {.id = FORCE, .name = "force", .help = "replace output files that exist already"},
    {.id = JOBS, .name = "jobs", .letter = 'j', .value = OptionValue::whole, .argument = "N",
     .help = "N runs at a time, each in a process of its own (default 1);\n"
             "the results and messages come in the order of the parameter\n"
             "files",
     .least = 1, .most = MAX_JOBS},
    {.id = FILES_FROM, .name = "files-from", .value = OptionValue::input_file, .argument = "LIST",
     .help = "more parameter files, one name a line; - for standard\n"
             "input; may be given more than once",
     .repeats = true},
    {.id = PROGRESS, .name = "progress", .help = "a progress line at each tenth of every run, for logs"},
    {.id = NO_PROGRESS, .name = "no-progress",
     .help = "no progress (by default it is shown on a terminal once the\n"
             "batch has taken a second)"},
};

constexpr OperandHelp OPERANDS[] = {{"RUN.in", "an input parameter file of ade1d"}};

// The destination an option chooses; false when it contradicts the one chosen before.
bool choose_destination(Destination d, BatchOptions& o) {
  // No option chooses file, so that value also means nothing chosen yet. --printer twice passes;
  // --console then --printer finds console set and is refused.
  if (o.destination != Destination::file && o.destination != d) return false;
  o.destination = d;
  return true;
}

}  // namespace

const OptionTable BATCH_OPTION_TABLE{
    "ade1d-run",
    "[OPTION]... RUN.in...",
    "Runs ade1d on each input parameter file without the dialog, its results as\n"
    "ade1d writes them for the same file and destination.\n",
    OPERANDS,
    OPTIONS,
    "Exit status: the highest of the runs' statuses: 0 every run ended normally, 1 a\n"
    "run failed or its parameter file was refused, 10 a parameter file does not\n"
    "exist, 20 an output file exists (see --force), 128+N a run ended by signal N;\n"
    "2 a usage error, nothing run.\n"};

Diagnostic parse_batch_options(const std::vector<std::string_view>& args, BatchOptions& o) {
  // A reused object must carry nothing over from an earlier parse.
  o = BatchOptions{};
  ParsedCommandLine parsed;
  if (const Diagnostic d = parse_command_line(BATCH_OPTION_TABLE, args, parsed); failed(d)) return d;
  o.help = parsed.help;
  o.version = parsed.version;
  // Returns before the rules below, so -o x.out --console --help answers with the help instead of
  // a conflict.
  if (o.help || o.version) return {};
  o.parameter_files = parsed.operands;
  for (const GivenOption& g : parsed.options) {
    switch (g.id) {
      case OUTPUT:
        o.output_file = g.text;
        break;
      case CONSOLE:
      case PRINTER:
        if (!choose_destination(g.id == CONSOLE ? Destination::console : Destination::printer, o)) {
          return {"", 0, "--console and --printer exclude each other"};
        }
        break;
      case FORCE:
        o.force = true;
        break;
      case JOBS:
        // The table's limits, 1 to MAX_JOBS, have been applied by the parser, so the cast loses
        // nothing.
        o.jobs = static_cast<int>(g.whole);
        break;
      case FILES_FROM:
        // Standard input holds one list; a second read of it would find it at its end.
        if (g.text == "-" && std::count(o.names_files.begin(), o.names_files.end(), "-") > 0) {
          return {"", 0, "--files-from - given twice: standard input holds one list"};
        }
        o.names_files.push_back(g.text);
        break;
      case PROGRESS:
      case NO_PROGRESS:
        // These two do not exclude each other: the later one in parsed.options wins.
        o.progress = g.id == PROGRESS ? ProgressChoice::log : ProgressChoice::none;
        break;
    }
  }
  // Checked after the loop because -o may stand before or after the destination. -o with several
  // parameter files is not refused here: the count is known only once the lists are read, in
  // gather_parameter_files.
  if (!o.output_file.empty() && o.destination != Destination::file) {
    return {"", 0,
            "-o names an output file, and the results go to the " +
                std::string(o.destination == Destination::console ? "console" : "printer")};
  }
  return {};
}

}  // namespace ade1d
