/*
 * Turns a program's arguments into checked options and operands, and writes its usage, both from
 * the same table. An argument read as an option is looked up among the table's options, then the
 * built-in ones; its value comes from the same argument or the next, is checked by kind, and is
 * stored only if it passes. The first fault ends the parse with a one-line message. No state is
 * kept between calls: the pointers handed around lead into the caller's table or the built-in
 * list.
 */
#include "cli/options.h"

#include <algorithm>
#include <optional>

#include "cli/strict_number.h"
#include "io/channel_text.h"

namespace ade1d {

namespace {

// parse_command_line tells the built-in options by these ids alone, so a table option with the id
// -1 would be answered as help.
constexpr int HELP_ID = -1;
constexpr int VERSION_ID = -2;
// Every program answers these alike; they close its list in the usage.
constexpr OptionSpec BUILT_IN[] = {
    {.id = HELP_ID, .name = "help", .letter = 'h', .help = "this text"},
    {.id = VERSION_ID, .name = "version", .help = "the version"},
};

// Past this many characters an unknown option is shown cut, "..." marking the cut.
constexpr std::size_t SHOWN_OPTION = 40;
// A label longer than this has its help on the lines below it.
constexpr std::size_t WIDEST_LABEL = 20;

// The table's options, then the built-in ones.
std::vector<const OptionSpec*> all_options(const OptionTable& table) {
  // Pointers to the entries themselves, not to copies, as parse_command_line computes an index
  // from them. The table comes first, so its own letter 'h' would win over the built-in one.
  std::vector<const OptionSpec*> all;
  for (const OptionSpec& o : table.options) all.push_back(&o);
  for (const OptionSpec& o : BUILT_IN) all.push_back(&o);
  return all;
}

// Edits (insertions, deletions, substitutions and swaps of neighbours) that turn a into b.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // d[i][j] is the cost of turning the first i characters of a into the first j of b; the edges
  // are pure deletions and insertions.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two swapped neighbours cost one edit instead of two substitutions: "ht" against "th" makes
      // --lenght 1 away from --length.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// "unknown option --lenght; did you mean --length?": the hint only when a spelling of an
// option is at most two edits away and those edits change less than half the name given,
// so that "--q" is not taken for "--v".
std::string unknown_option(const OptionTable& table, std::string_view spelled) {
  std::string message = "unknown option ";
  message += spelled.size() > SHOWN_OPTION ? std::string(spelled.substr(0, SHOWN_OPTION)) + "..." : std::string(spelled);
  // The characters after the leading dashes: 5 for "-force", and 0 for dashes alone, where npos is
  // brought down to the size.
  const std::size_t core = spelled.size() - std::min(spelled.find_first_not_of('-'), spelled.size());
  // One above the largest distance accepted; on a tie the candidate found first stays.
  std::size_t best = 3;
  std::string nearest;
  for (const OptionSpec* o : all_options(table)) {
    for (const std::string& candidate :
         {o->name.empty() ? std::string() : "--" + std::string(o->name), o->letter ? std::string{'-', o->letter} : ""}) {
      // Lengths more than 2 apart need more than 2 edits, so the costly distance table is not
      // built for them, however long the argument.
      if (candidate.empty() || candidate.size() + 2 < spelled.size() || spelled.size() + 2 < candidate.size()) continue;
      const std::size_t d = edit_distance(spelled, candidate);
      if (d < best && 2 * d < core) {
        best = d;
        nearest = candidate;
      }
    }
  }
  return nearest.empty() ? message : message + "; did you mean " + nearest + "?";
}

std::string range_of(const OptionSpec& o) {
  return "a whole number from " + std::to_string(o.least) + " to " + std::to_string(o.most);
}

// What the option needs, when its value is missing.
std::string missing_value(const OptionSpec& o, const std::string& spelled) {
  switch (o.value) {
    case OptionValue::input_file:
    case OptionValue::output_file:
      return spelled + " needs a file name";
    case OptionValue::number:
      return spelled + " needs a number";
    case OptionValue::whole:
      return spelled + " needs " + range_of(o);
    case OptionValue::none:
    case OptionValue::text:
      break;
  }
  return spelled + " needs a value";
}

// Checks the value by the option's kind and reads its number; "" or what was wrong.
std::string check_value(const OptionSpec& o, GivenOption& g) {
  switch (o.value) {
    case OptionValue::none:
    case OptionValue::text:
      return "";
    case OptionValue::input_file:
    case OptionValue::output_file:
      if (g.text.empty()) return g.spelled + " needs a file name";
      if (o.value == OptionValue::output_file && g.text == "-") {
        return g.spelled + " -: standard output is not an output file; name a file (./- for a file named -)";
      }
      return "";
    case OptionValue::number:
      return parse_decimal(g.text, g.number) ? "" : g.spelled + " needs a number: " + refused_decimal(g.text);
    case OptionValue::whole:
      if (parse_whole_number(g.text, g.whole) && g.whole >= o.least && g.whole <= o.most) return "";
      return g.spelled + " needs " + range_of(o) + ", not " + quoted_text(g.text);
  }
  return "";
}

// The option an argument that begins with "-" names, its spelling and a joined value.
const OptionSpec* find_option(const OptionTable& table, std::string_view a, std::string& spelled,
                              std::optional<std::string>& joined) {
  if (a.starts_with("--")) {
    // The first '=' ends the name, so --tag=a=b has the value "a=b". With "--tag=" joined holds an
    // empty text, which is not the same as no value.
    const std::size_t eq = a.find('=');
    spelled = std::string(a.substr(0, eq));
    if (eq != std::string_view::npos) joined = std::string(a.substr(eq + 1));
    const std::string_view name = std::string_view(spelled).substr(2);
    for (const OptionSpec* o : all_options(table)) {
      if (!o->name.empty() && o->name == name) return o;
    }
    return nullptr;
  }
  spelled = std::string(a.substr(0, 2));
  for (const OptionSpec* o : all_options(table)) {
    // a[1] exists because the caller takes arguments shorter than two characters as operands.
    if (o->letter == 0 || o->letter != a[1]) continue;
    if (a.size() > 2 && o->value == OptionValue::none) break;  // "-hx" is no option
    if (a.size() > 2) joined = std::string(a.substr(2));
    return o;
  }
  // The whole argument again, so that the message shows -hx and not just -h.
  spelled = std::string(a);
  return nullptr;
}

void append_entry(std::string& out, std::string_view label, std::string_view help, std::size_t column) {
  std::string line = "  " + std::string(label);
  // With <=, an empty help still gets one round, and so its label is printed.
  for (std::size_t start = 0; start <= help.size();) {
    const std::size_t end = std::min(help.find('\n', start), help.size());
    // Two spaces must remain between label and help: at column 24 a label of 20 characters fits (2
    // + 20 + 2), one of 21 gets its own line.
    if (line.size() + 2 > column) {
      out += line + "\n";
      line.clear();
    }
    line.resize(column, ' ');
    out += line + std::string(help.substr(start, end - start)) + "\n";
    line.clear();
    start = end + 1;
  }
}

std::string label_of(const OptionSpec& o) {
  const std::string argument = o.value == OptionValue::none ? "" : " " + std::string(o.argument);
  std::string label;
  if (o.letter) label = std::string{'-', o.letter} + argument;
  if (o.letter && !o.name.empty()) label += ", ";
  if (!o.name.empty()) label += "--" + std::string(o.name) + argument;
  return label;
}

}  // namespace

Diagnostic parse_command_line(const OptionTable& table, const std::vector<std::string_view>& args,
                              ParsedCommandLine& parsed) {
  parsed = ParsedCommandLine{};
  std::vector<bool> seen(table.options.size());
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (options_ended || a.size() < 2 || a[0] != '-') {
      parsed.operands.emplace_back(a);
      continue;
    }
    if (a == "--") {
      options_ended = true;
      continue;
    }
    GivenOption g;
    std::optional<std::string> joined;
    const OptionSpec* o = find_option(table, a, g.spelled, joined);
    if (o == nullptr) return {"", 0, unknown_option(table, g.spelled)};
    // Tested before help and version, so that --help=x is refused and not taken for --help.
    if (o->value == OptionValue::none && joined) return {"", 0, g.spelled + " takes no value"};
    if (o->id == HELP_ID || o->id == VERSION_ID) {
      (o->id == HELP_ID ? parsed.help : parsed.version) = true;
      return {};
    }
    // Valid only because the built-in options have returned above: they do not lie in
    // table.options.
    const std::size_t index = static_cast<std::size_t>(o - table.options.data());
    // Counted by table entry, not by spelling: "--jobs 2 -j3" gives the same option twice.
    if (o->value != OptionValue::none && !o->repeats && seen[index]) return {"", 0, g.spelled + " given twice"};
    seen[index] = true;
    if (o->value != OptionValue::none) {
      if (!joined && i + 1 >= args.size()) return {"", 0, missing_value(*o, g.spelled)};
      // The increment consumes the next argument, so in "-o -x.out" the text "-x.out" is not read
      // as an option.
      g.text = joined ? *joined : std::string(args[++i]);
    }
    if (const std::string fault = check_value(*o, g); !fault.empty()) return {"", 0, fault};
    g.id = o->id;
    parsed.options.push_back(std::move(g));
  }
  return {};
}

std::string usage_text(const OptionTable& table) {
  std::size_t widest = 0;
  for (const OperandHelp& operand : table.operands) widest = std::max(widest, operand.label.size());
  for (const OptionSpec* o : all_options(table)) widest = std::max(widest, label_of(*o).size());
  // Indent, label and gap. With a widest label of 27 the cap gives 2 + 20 + 2 = 24, so one long
  // label does not push all the help to the right.
  const std::size_t column = 2 + std::min(widest, WIDEST_LABEL) + 2;

  std::string out = "usage: " + std::string(table.program) + " " + std::string(table.synopsis) + "\n";
  // Added as it stands, like the epilogue: each must bring its own final newline.
  out += table.about;
  for (const OperandHelp& operand : table.operands) append_entry(out, operand.label, operand.help, column);
  for (const OptionSpec* o : all_options(table)) append_entry(out, label_of(*o), o->help, column);
  out += "A value follows its option as the next argument or joined to it (--name=VALUE,\n"
         "-xVALUE). After --, no argument is an option.\n";
  out += table.epilogue;
  return out;
}

}  // namespace ade1d
