#include "fit/fit_options.h"

#include <cmath>

#include "cli/strict_number.h"

namespace ade1d {

const char* const FIT_USAGE =
    "usage: ade1d-fit OBS.csv [--fit LIST] [--v V] [--D D] [--k K] [--inlet C0] [--initial CI]\n"
    "                 [--pulse T] [--length L] [--semi-infinite] [--x X] [--table]\n"
    "                 [--json FILE] [-o FIGURE.svg] [--params-out RUN.in] [--points N]\n"
    "  OBS.csv            measured concentrations: columns t, c (at --x) or t, x, c,\n"
    "                     comma- or blank-separated, # comments, an optional header row\n"
    "  --fit LIST         the fitted parameters, any of v,D,k,inlet,initial,pulse (default v,D)\n"
    "  --v, --D, --k      velocity, dispersion coefficient, first-order rate: the starting\n"
    "                     value of a fitted parameter (estimated from the data when not\n"
    "                     given), else its value (v and k default to 0)\n"
    "  --inlet C0         inlet concentration (default 1)\n"
    "  --initial CI       initial concentration in the column (default 0)\n"
    "  --pulse T          the inlet is held for the time T, then 0 (default: held for ever)\n"
    "  --length L         the column's length in the unit of x; the outlet is at L (default 1)\n"
    "  --semi-infinite    a column without an outlet\n"
    "  --x X              the position of data without a column x (default: the outlet)\n"
    "  --table            also each observation with the fitted value and the residual\n"
    "  --json FILE        the results as one JSON object\n"
    "  -o FIGURE.svg      the observations and the fitted curves\n"
    "  --params-out RUN.in  an input parameter file of ade1d for the fitted values\n"
    "  --points N         its number of grid points, 2 to 100 (default 51)\n"
    "  --help, --version  this text; the version\n";

namespace {

struct ValueOption {
  std::string_view name;
  Parameter parameter;
};
constexpr ValueOption VALUE_OPTIONS[] = {{"--v", Parameter::v},         {"--D", Parameter::D},
                                         {"--k", Parameter::k},         {"--inlet", Parameter::inlet},
                                         {"--initial", Parameter::initial}, {"--pulse", Parameter::pulse}};

// The bound a given value must keep; the model is not defined past it.
bool within_bound(Parameter p, double value, std::string& bound) {
  switch (p) {
    case Parameter::D:
    case Parameter::pulse:
      bound = "above 0";
      return value > 0.0;
    case Parameter::v:
    case Parameter::k:
      bound = "0 or above";
      return value >= 0.0;
    case Parameter::inlet:
    case Parameter::initial:
      break;
  }
  return true;
}

bool parse_fit_list(std::string_view list, FitSetup& s, std::string& error) {
  s.fitted = {};
  if (list.empty()) {
    error = "--fit needs a list of parameters";
    return false;
  }
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view name = list.substr(start, comma - start);
    bool known = false;
    for (const Parameter p : ALL_PARAMETERS) {
      if (name != parameter_name(p)) continue;
      known = true;
      if (is_fitted(s, p)) {
        error = "--fit names " + std::string(name) + " twice";
        return false;
      }
      s.fitted[static_cast<std::size_t>(p)] = true;
    }
    if (!known) {
      error = "--fit: no parameter \"" + std::string(name) + "\"; the parameters are v, D, k, inlet, initial, pulse";
      return false;
    }
    start = comma + 1;
  }
  return true;
}

bool parse_number_option(std::string_view option, std::string_view text, double& value, std::string& error) {
  if (parse_decimal(text, value)) return true;
  error = std::string(option) + " needs a number: " + refused_decimal(text);
  return false;
}

// The checks that involve more than one option.
bool check_together(FitOptions& o, std::string& error) {
  FitSetup& s = o.setup;
  if (o.data_file.empty()) {
    error = "no data file given";
    return false;
  }
  for (const Parameter p : {Parameter::v, Parameter::k}) {
    if (is_fitted(s, p) && is_given(s, p) && value_of(s.values, p) == 0.0) {
      error = "--" + std::string(parameter_name(p)) + " 0 cannot start a fit of " + std::string(parameter_name(p)) +
              ", which stays above 0; give a value above 0 or none";
      return false;
    }
  }
  if (!is_fitted(s, Parameter::D) && !is_given(s, Parameter::D)) {
    error = "D is neither fitted nor given: --fit it or give --D";
    return false;
  }
  if (o.x && !s.model.semi_infinite && *o.x > s.model.length) {
    error = "--x lies beyond the outlet at --length";
    return false;
  }
  if (!o.params_file.empty() && s.model.semi_infinite && !o.length_given) {
    error = "--params-out with --semi-infinite needs --length, the column of the run";
    return false;
  }
  if (o.params_file.empty() && o.points != DEFAULT_RUN_POINTS) {
    error = "--points needs --params-out";
    return false;
  }
  s.model.pulse = is_fitted(s, Parameter::pulse) || is_given(s, Parameter::pulse);
  return true;
}

constexpr std::string_view OTHER_VALUE_OPTIONS[] = {"--fit", "--length", "--x",     "--json",
                                                    "-o",    "--params-out", "--points"};

bool takes_value(std::string_view a) {
  for (const ValueOption& option : VALUE_OPTIONS) {
    if (a == option.name) return true;
  }
  for (const std::string_view name : OTHER_VALUE_OPTIONS) {
    if (a == name) return true;
  }
  return false;
}

bool parse_parameter_value(std::string_view a, std::string_view text, FitSetup& s, std::string& error) {
  for (const ValueOption& option : VALUE_OPTIONS) {
    if (a != option.name) continue;
    double& v = value_of(s.values, option.parameter);
    if (!parse_number_option(a, text, v, error)) return false;
    std::string bound;
    if (!within_bound(option.parameter, v, bound)) {
      error = std::string(a) + " must be " + bound;
      return false;
    }
    s.given[static_cast<std::size_t>(option.parameter)] = true;
    return true;
  }
  return false;
}

// An option that takes a value, with its value text.
bool parse_valued(std::string_view a, std::string_view text, FitOptions& o, std::string& error) {
  FitSetup& s = o.setup;
  double number = 0.0;
  if (a == "--fit") return parse_fit_list(text, s, error);
  if (a == "--json" || a == "-o" || a == "--params-out") {
    std::string& file = a == "--json" ? o.json_file : a == "-o" ? o.figure_file : o.params_file;
    file = std::string(text);
    if (file.empty()) error = std::string(a) + " needs a file name";
    return !file.empty();
  }
  if (a != "--length" && a != "--x" && a != "--points") return parse_parameter_value(a, text, s, error);
  if (!parse_number_option(a, text, number, error)) return false;
  if (a == "--length") {
    s.model.length = number;
    o.length_given = true;
    if (!(number > 0.0)) error = "--length must be above 0";
    return number > 0.0;
  }
  if (a == "--x") {
    o.x = number;
    if (number < 0.0) error = "--x must be 0 or above";
    return number >= 0.0;
  }
  const bool whole = number >= 2.0 && number <= 100.0 && number == std::floor(number);
  if (!whole) error = "--points must be a whole number from 2 to 100";
  o.points = whole ? static_cast<int>(number) : o.points;
  return whole;
}

// The option at args[i] and its value; i moves past what was taken.
bool parse_one(const std::vector<std::string_view>& args, std::size_t& i, FitOptions& o, std::string& error) {
  const std::string_view a = args[i];
  if (a == "--semi-infinite") {
    o.setup.model.semi_infinite = true;
    return true;
  }
  if (a == "--table") {
    o.table = true;
    return true;
  }
  if (takes_value(a)) {
    if (i + 1 >= args.size()) {
      error = std::string(a) + " needs a value";
      return false;
    }
    return parse_valued(a, args[++i], o, error);
  }
  if (a.size() > 1 && a[0] == '-') {
    error = "unknown option " + std::string(a);
    return false;
  }
  if (!o.data_file.empty()) {
    error = "more than one data file given";
    return false;
  }
  o.data_file = std::string(a);
  return true;
}

}  // namespace

bool parse_fit_options(const std::vector<std::string_view>& args, FitOptions& o, std::string& error) {
  o = FitOptions{};
  o.setup.fitted[static_cast<std::size_t>(Parameter::v)] = true;
  o.setup.fitted[static_cast<std::size_t>(Parameter::D)] = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      o.help = true;
      return true;
    }
    if (args[i] == "--version") {
      o.version = true;
      return true;
    }
    if (!parse_one(args, i, o, error)) return false;
  }
  return check_together(o, error);
}

}  // namespace ade1d
