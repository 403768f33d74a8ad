#include "fit/fit_options.h"

#include <algorithm>

#include "cli/strict_number.h"
#include "fit/observations.h"
#include "io/channel_text.h"
#include "problem/parameters.h"

namespace ade1d {

namespace {

// The options that give a parameter's value have the parameter's number for their id.
enum FitOption : int {
  FIT_LIST = static_cast<int>(PARAMETER_COUNT),
  LENGTH,
  SEMI_INFINITE,
  X,
  UNITS,
  CONC_UNIT,
  TABLE,
  JSON,
  FIGURE,
  PARAMS_OUT,
  POINTS,
};
constexpr int id_of(Parameter p) { return static_cast<int>(p); }

constexpr OptionSpec OPTIONS[] = {
    {.id = FIT_LIST, .name = "fit", .value = OptionValue::text, .argument = "LIST",
     .help = "the fitted parameters, any of\nv,D,k,inlet,initial,pulse,lag (default v,D)"},
    {.id = id_of(Parameter::v), .name = "v", .value = OptionValue::number, .argument = "V",
     .help = "velocity (default 0)"},
    {.id = id_of(Parameter::D), .name = "D", .value = OptionValue::number, .argument = "D",
     .help = "dispersion coefficient"},
    {.id = id_of(Parameter::k), .name = "k", .value = OptionValue::number, .argument = "K",
     .help = "first-order rate (default 0)"},
    {.id = id_of(Parameter::inlet), .name = "inlet", .value = OptionValue::number, .argument = "C0",
     .help = "inlet concentration (default 1)"},
    {.id = id_of(Parameter::initial), .name = "initial", .value = OptionValue::number, .argument = "CI",
     .help = "initial concentration in the column (default 0)"},
    {.id = id_of(Parameter::pulse), .name = "pulse", .value = OptionValue::number, .argument = "T",
     .help = "the inlet is held for the time T, then 0 (default: held\nfor ever)"},
    {.id = id_of(Parameter::lag), .name = "lag", .value = OptionValue::number, .argument = "T",
     .help = "the clock started T before the injection: the data at t\nare the model at t - T (default 0)"},
    {.id = LENGTH, .name = "length", .value = OptionValue::number, .argument = "L",
     .help = "the column's length in the unit of x; the outlet is at L\n(default 1)"},
    {.id = SEMI_INFINITE, .name = "semi-infinite", .help = "a column without an outlet"},
    {.id = X, .name = "x", .value = OptionValue::number, .argument = "X",
     .help = "the position of data without a column x (FILE@X gives\none file's); --length alone puts them at the outlet"},
    {.id = UNITS, .name = "units", .value = OptionValue::text, .argument = "LENGTH,TIME",
     .help = "the units of x and t, as \"cm,h\" (default: as the\nheader names them)"},
    {.id = CONC_UNIT, .name = "conc-unit", .value = OptionValue::text, .argument = "UNIT",
     .help = "the unit of the concentrations, as \"mg/L\""},
    {.id = TABLE, .name = "table", .help = "also each observation with the fitted value and the\nresidual"},
    {.id = JSON, .name = "json", .value = OptionValue::output_file, .argument = "FILE",
     .help = "the results as one JSON object"},
    {.id = FIGURE, .letter = 'o', .value = OptionValue::output_file, .argument = "FIGURE.svg",
     .help = "the observations and the fitted curves"},
    {.id = PARAMS_OUT, .name = "params-out", .value = OptionValue::output_file, .argument = "RUN.in",
     .help = "an input parameter file of ade1d for the fitted values"},
    {.id = POINTS, .name = "points", .value = OptionValue::whole, .argument = "N",
     .help = "the grid points of RUN.in, 2 to 100 (default 100); more\nwhere the grid Peclet number needs them",
     .least = 2, .most = MAX_GRID_POINTS},
};
static_assert(MAX_GRID_POINTS == 100, "--points' help names the grid limit");

constexpr OperandHelp OPERANDS[] = {
    {"OBS.csv", "measured concentrations: columns t, c (at --x) or t, x,\n"
                "c, comma-, semicolon- or blank-separated, # comments, an\n"
                "optional header row (which may add sd and units)"},
    {"OBS.csv@X", "a file of columns t, c at the position X; several files\n"
                  "are fitted together"},
};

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
    case Parameter::lag:
      break;
  }
  return true;
}

std::string parse_fit_list(std::string_view list, FitSetup& s) {
  s.fitted = {};
  if (list.empty()) return "--fit needs a list of parameters";
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view name = list.substr(start, comma - start);
    const auto* p = std::find_if(ALL_PARAMETERS.begin(), ALL_PARAMETERS.end(),
                                 [&](Parameter q) { return name == parameter_name(q); });
    if (p == ALL_PARAMETERS.end()) {
      return "--fit: no parameter " + quoted_text(name) + "; the parameters are v, D, k, inlet, initial, pulse, lag";
    }
    if (is_fitted(s, *p)) return "--fit names " + std::string(name) + " twice";
    s.fitted[static_cast<std::size_t>(*p)] = true;
    start = comma + 1;
  }
  return "";
}

// --units LENGTH,TIME.
std::string parse_units(std::string_view list, FitOptions& o) {
  const std::size_t comma = list.find(',');
  const std::string_view length = list.substr(0, comma);
  const std::string_view time = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  if (!valid_unit(length) || !valid_unit(time)) {
    return "--units " + quoted_text(list) +
           ": give two units, of length and of time, as \"cm,h\" (each up to 16 letters, digits, blanks, ^ / % . * - +, "
           "µ or °)";
  }
  o.length_unit = length;
  o.time_unit = time;
  return "";
}

// The value of one option, checked on its own; "" or what was wrong.
std::string take_option(const GivenOption& g, FitOptions& o, bool& points_given) {
  FitSetup& s = o.setup;
  if (g.id < FIT_LIST) {
    const Parameter p = static_cast<Parameter>(g.id);
    std::string bound;
    if (!within_bound(p, g.number, bound)) return g.spelled + " must be " + bound;
    value_of(s.values, p) = g.number;
    s.given[static_cast<std::size_t>(p)] = true;
    return "";
  }
  switch (static_cast<FitOption>(g.id)) {
    case FIT_LIST:
      return parse_fit_list(g.text, s);
    case LENGTH:
      s.model.length = g.number;
      o.length_given = true;
      return g.number > 0.0 ? "" : "--length must be above 0";
    case SEMI_INFINITE:
      s.model.semi_infinite = true;
      return "";
    case X:
      o.x = g.number;
      return g.number >= 0.0 ? "" : "--x must be 0 or above";
    case UNITS:
      return parse_units(g.text, o);
    case CONC_UNIT:
      o.concentration_unit = g.text;
      return valid_unit(g.text) ? ""
                                : "--conc-unit " + quoted_text(g.text) +
                                      ": a unit is up to 16 letters, digits, blanks, ^ / % . * - +, µ or °";
    case TABLE:
      o.table = true;
      return "";
    case JSON:
      o.json_file = g.text;
      return "";
    case FIGURE:
      o.figure_file = g.text;
      return "";
    case PARAMS_OUT:
      o.params_file = g.text;
      return "";
    case POINTS:
      o.points = static_cast<int>(g.whole);
      points_given = true;
      return "";
  }
  return "";
}

// The checks that involve more than one option; "" or what was wrong.
std::string check_together(FitOptions& o, bool points_given) {
  FitSetup& s = o.setup;
  for (const Parameter p : {Parameter::v, Parameter::k}) {
    if (is_fitted(s, p) && is_given(s, p) && value_of(s.values, p) == 0.0) {
      return "--" + std::string(parameter_name(p)) + " 0 cannot start a fit of " + std::string(parameter_name(p)) +
             ", which stays above 0; give a value above 0 or none";
    }
  }
  if (!is_fitted(s, Parameter::D) && !is_given(s, Parameter::D)) {
    return "D is neither fitted nor given: --fit it or give --D";
  }
  if (o.x && !s.model.semi_infinite && *o.x > s.model.length) return "--x lies beyond the outlet at --length";
  for (const DataFile& f : o.data) {
    if (!f.x) continue;
    if (*f.x < 0.0) return quoted_text(f.name) + "@X: the position X must be 0 or above";
    if (!s.model.semi_infinite && *f.x > s.model.length) {
      return quoted_text(f.name) + "@X: the position X lies beyond the outlet at --length";
    }
  }
  if (!o.params_file.empty() && s.model.semi_infinite && !o.length_given) {
    return "--params-out with --semi-infinite needs --length, the column of the run";
  }
  if (o.params_file.empty() && points_given) return "--points needs --params-out";
  s.model.pulse = is_fitted(s, Parameter::pulse) || is_given(s, Parameter::pulse);
  return "";
}

}  // namespace

const OptionTable FIT_OPTION_TABLE{
    "ade1d-fit",
    "OBS.csv[@X]... [OPTION]...",
    "Fits velocity, dispersion, decay and the inlet values of one-dimensional\n"
    "transport to measured concentrations.\n",
    OPERANDS,
    OPTIONS,
    "A value given for a fitted parameter is where its fit starts (estimated from the\n"
    "data when not given); for a parameter not fitted it is its value.\n"};

DataFile data_file_operand(std::string_view operand) {
  const std::size_t at = operand.rfind('@');
  double x = 0.0;
  if (at == std::string_view::npos || !parse_decimal(operand.substr(at + 1), x)) return {std::string(operand), {}};
  return {std::string(operand.substr(0, at)), x};
}

Diagnostic parse_fit_options(const std::vector<std::string_view>& args, FitOptions& o) {
  o = FitOptions{};
  o.setup.fitted[static_cast<std::size_t>(Parameter::v)] = true;
  o.setup.fitted[static_cast<std::size_t>(Parameter::D)] = true;
  ParsedCommandLine parsed;
  if (const Diagnostic d = parse_command_line(FIT_OPTION_TABLE, args, parsed); failed(d)) return d;
  o.help = parsed.help;
  o.version = parsed.version;
  if (o.help || o.version) return {};
  bool points_given = false;
  for (const GivenOption& g : parsed.options) {
    if (const std::string fault = take_option(g, o, points_given); !fault.empty()) return {"", 0, fault};
  }
  if (parsed.operands.empty()) return {"", 0, "no data file given"};
  for (const std::string& operand : parsed.operands) {
    o.data.push_back(data_file_operand(operand));
    if (o.data.back().name.empty()) return {"", 0, "a data file without a name: " + quoted_text(operand)};
  }
  return {"", 0, check_together(o, points_given)};
}

}  // namespace ade1d
