/*
 * Turns the arguments into a PlotOptions in two stages. parse_command_line splits them by the
 * OPTIONS table and refuses what breaks a table rule; parse_plot_options then stores each given
 * option by its id and checks ranges and the list of times. Rules that tie two options together
 * come last, when all are stored, so the order on the command line does not matter.
 */
#include "plot/plot_options.h"

#include "cli/strict_number.h"

namespace ade1d {

namespace {

// These ids link a table entry to its case in parse_plot_options: a new option needs an id, an
// OPTIONS entry and a case.
enum PlotOption { FIGURE, PARAMS, CSV, AT, TIMES, ALL };

// The value kind sets what the shared parser checks before parse_plot_options sees the option: a
// file name may not be empty, an output_file may not be "-", and a number must parse.
constexpr OptionSpec OPTIONS[] = {
    {.id = FIGURE, .letter = 'o', .value = OptionValue::output_file, .argument = "FIGURE.svg",
     .help = "the profile figure (default: RUN.out with .svg for its\nextension)"},
    {.id = PARAMS, .name = "params", .value = OptionValue::input_file, .argument = "RUN.in",
     .help = "the run's input parameter file: exact times, the scheme in\n"
             "the caption, the exact solution as dashed curves, and a\n"
             "table of the differences on standard output"},
    {.id = CSV, .name = "csv", .value = OptionValue::output_file, .argument = "TABLE.csv",
     .help = "with --params: one row per printed point and time"},
    {.id = AT, .name = "at", .value = OptionValue::number, .argument = "X",
     .help = "also the breakthrough curve at the printed point nearest\n"
             "to X (0 to 1), in FIGURE-breakthrough.svg"},
    {.id = TIMES, .name = "times", .value = OptionValue::text, .argument = "T1,...",
     .help = "the profiles at the printed times nearest to these\n"
             "(default: 8 spread over the run, the first and the last\n"
             "among them)"},
    {.id = ALL, .name = "all", .help = "the profiles at every printed time"},
};

constexpr OperandHelp OPERANDS[] = {
    {"RUN.out", "an output file written by ade1d; one that ends without its\n"
                "final message is drawn up to its last complete block"},
};

// "0.1,0.5,2" as times; "" or what was wrong.
std::string read_times(std::string_view text, std::vector<double>& times) {
  for (std::size_t at = 0;;) {
    // With no further comma, find gives npos, and min turns it into the end of the text.
    // "0.1,0.5,2" is cut at 3, 7 and 9. After a closing comma, as in "1,", the last item is empty
    // and parse_decimal refuses it.
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view item = text.substr(at, comma - at);
    double t = 0.0;
    if (!parse_decimal(item, t)) return "--times needs printed times such as 0.1,0.5,2: " + refused_decimal(item);
    times.push_back(t);
    if (comma == text.size()) return "";
    at = comma + 1;
  }
}

}  // namespace

const OptionTable PLOT_OPTION_TABLE{
    "ade1d-plot",
    "RUN.out [OPTION]...",
    "Draws the profiles of an output file of ade1d as an SVG figure, with the exact\n"
    "solution of the same run when its parameter file is given.\n",
    OPERANDS,
    OPTIONS,
    ""};

Diagnostic parse_plot_options(const std::vector<std::string_view>& args, PlotOptions& o) {
  o = PlotOptions{};
  ParsedCommandLine parsed;
  if (const Diagnostic d = parse_command_line(PLOT_OPTION_TABLE, args, parsed); failed(d)) return d;
  o.help = parsed.help;
  o.version = parsed.version;
  // Leaves before the checks below, so --help and --version need no output file.
  if (o.help || o.version) return {};
  for (const GivenOption& g : parsed.options) {
    switch (g.id) {
      case FIGURE:
        o.figure_file = g.text;
        break;
      case PARAMS:
        o.params_file = g.text;
        break;
      case CSV:
        o.csv_file = g.text;
        break;
      case AT:
        // Written as a negated range so that a NaN, which fails both comparisons, would be refused
        // too. The ends 0 and 1 are allowed.
        if (!(g.number >= 0.0 && g.number <= 1.0)) return {"", 0, "--at needs a distance from 0 to 1"};
        o.at = g.number;
        // Needed beside the number: --at 0 is a valid request, and 0 is also the default of at.
        o.at_given = true;
        break;
      case TIMES:
        if (const std::string fault = read_times(g.text, o.choice.times); !fault.empty()) return {"", 0, fault};
        break;
      case ALL:
        o.choice.all = true;
        break;
    }
  }
  if (parsed.operands.size() > 1) return {"", 0, "more than one output file given"};
  // An empty argument such as "" counts as no file.
  if (parsed.operands.empty() || parsed.operands[0].empty()) return {"", 0, "no output file of ade1d given"};
  o.output_file = parsed.operands[0];
  if (!o.csv_file.empty() && o.params_file.empty()) return {"", 0, "--csv needs --params"};
  if (o.choice.all && !o.choice.times.empty()) return {"", 0, "--times and --all choose the curves both"};
  return {};
}

}  // namespace ade1d
