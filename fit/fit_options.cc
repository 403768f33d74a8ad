/*
 * Turns the arguments of ade1d-fit into a FitOptions, or into one message naming the first fault
 * met. parse_fit_options sets the defaults, lets parse_command_line split the arguments by the
 * table defined here, passes the options one by one to take_option and then collects the operands
 * as data files. Options may come in any order, so the rules that join several of them wait for
 * check_together, which runs last and also derives the model's pulse and k2_follows_k. The helpers
 * answer with a string, "" for no fault, and may leave their output half filled when they refuse.
 */
#include "fit/fit_options.h"

#include <algorithm>
#include <array>

#include "cli/strict_number.h"
#include "fit/observations.h"
#include "io/channel_text.h"
#include "problem/parameters.h"

namespace ade1d {

namespace {

// The options that give a parameter's value have the parameter's number for their id.
enum FitOption : int {
  // Counting on from PARAMETER_COUNT keeps these ids apart from the parameters' own, and
  // take_option relies on it: an id below FIT_LIST is cast straight back to a Parameter. A new
  // option that is not a parameter's value therefore goes after FIT_LIST.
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
  MODEL,
  INLET_TYPE,
  OBSERVED,
  INLET_HISTORY,
};
// The same number is also the parameter's index in the setup's fitted and given arrays.
constexpr int id_of(Parameter p) { return static_cast<int>(p); }

// An entry without .value is a plain switch, as --table, and refuses a value. The line breaks in
// the help are set by hand, and a test holds the whole usage to eighty columns. An entry added
// here also needs its case in take_option, or the option is accepted without effect.
constexpr OptionSpec OPTIONS[] = {
    {.id = FIT_LIST, .name = "fit", .value = OptionValue::text, .argument = "LIST",
     .help = "the fitted parameters, any of v,D,k,R,inlet,initial,\npulse,lag and of the nonequilibrium model beta,alpha,k2\n(default v,D)"},
    {.id = id_of(Parameter::v), .name = "v", .value = OptionValue::number, .argument = "V",
     .help = "velocity (default 0)"},
    {.id = id_of(Parameter::D), .name = "D", .value = OptionValue::number, .argument = "D",
     .help = "dispersion coefficient"},
    {.id = id_of(Parameter::k), .name = "k", .value = OptionValue::number, .argument = "K",
     .help = "first-order rate (default 0)"},
    {.id = id_of(Parameter::R), .name = "R", .value = OptionValue::number, .argument = "R",
     .help = "retardation factor (default 1)"},
    {.id = id_of(Parameter::beta), .name = "beta", .value = OptionValue::number, .argument = "BETA",
     .help = "the first region's part of the capacity, above 0 and at\nmost 1 (nonequilibrium model)"},
    {.id = id_of(Parameter::alpha), .name = "alpha", .value = OptionValue::number, .argument = "ALPHA",
     .help = "rate of exchange between the regions (nonequilibrium\nmodel)"},
    {.id = id_of(Parameter::k2), .name = "k2", .value = OptionValue::number, .argument = "K2",
     .help = "first-order rate in the second region (nonequilibrium\nmodel; default equal to k)"},
    {.id = id_of(Parameter::inlet), .name = "inlet", .value = OptionValue::number, .argument = "C0",
     .help = "inlet concentration (default 1)"},
    {.id = id_of(Parameter::initial), .name = "initial", .value = OptionValue::number, .argument = "CI",
     .help = "initial concentration in the column (default 0)"},
    {.id = id_of(Parameter::pulse), .name = "pulse", .value = OptionValue::number, .argument = "T",
     .help = "the inlet is held for the time T, then 0 (default: held\nfor ever)"},
    {.id = id_of(Parameter::lag), .name = "lag", .value = OptionValue::number, .argument = "T",
     .help = "the clock started T before the injection: the data at t\nare the model at t - T (default 0)"},
    {.id = MODEL, .name = "model", .value = OptionValue::text, .argument = "KIND",
     .help = "equilibrium (default) or nonequilibrium: two regions or\ntwo kinds of sites exchanging at the rate alpha"},
    {.id = INLET_TYPE, .name = "inlet-type", .value = OptionValue::text, .argument = "TYPE",
     .help = "the inlet's condition: concentration (default; first\ntype) or flux (third type)"},
    {.id = OBSERVED, .name = "observed", .value = OptionValue::text, .argument = "KIND",
     .help = "resident (default) or flux: the flux-averaged\nconcentration of an effluent"},
    {.id = INLET_HISTORY, .name = "inlet-history", .value = OptionValue::text, .argument = "T1:L1,...",
     .help = "from each time Ti the inlet is Li times --inlet, 0\nbefore T1 (--pulse T is 0:1,T:0)"},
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
// The help and the usage errors' tests spell the limit out as 100, so a change of MAX_GRID_POINTS
// stops the build here until the text is brought into line.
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
  // Writes the bound's wording whether or not the value keeps it; the caller reads it after a
  // refusal. The inlet, the initial concentration and the lag have no bound, so --inlet -2 passes
  // and the wording stays empty.
  switch (p) {
    case Parameter::D:
    case Parameter::pulse:
    case Parameter::R:
      bound = "above 0";
      return value > 0.0;
    case Parameter::v:
    case Parameter::k:
    case Parameter::k2:
    // Zero is allowed here because a fixed rate or velocity may be 0; check_together refuses it
    // later when the parameter is also fitted.
    case Parameter::alpha:
      bound = "0 or above";
      return value >= 0.0;
    case Parameter::beta:
      bound = "above 0 and at most 1";
      return value > 0.0 && value <= 1.0;
    case Parameter::inlet:
    case Parameter::initial:
    case Parameter::lag:
      break;
  }
  return true;
}

// The list replaces the default v,D instead of adding to it, hence the clearing first: --fit k
// leaves v and D fixed. Names must match exactly, including their case.
std::string parse_fit_list(std::string_view list, FitSetup& s) {
  s.fitted = {};
  if (list.empty()) return "--fit needs a list of parameters";
  std::size_t start = 0;
  // The test is <= so that an empty item at the end is still seen. For "v," the second round
  // starts at 2, the list's size, and finds the name "", which is refused; for "v,D" start ends at
  // 4, past the size of 3.
  while (start <= list.size()) {
    // Without a further comma find gives npos, the largest size_t, and the minimum turns that into
    // the end of the list.
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view name = list.substr(start, comma - start);
    const auto* p = std::find_if(ALL_PARAMETERS.begin(), ALL_PARAMETERS.end(),
                                 [&](Parameter q) { return name == parameter_name(q); });
    if (p == ALL_PARAMETERS.end()) {
      return "--fit: no parameter " + quoted_text(name) +
             "; the parameters are v, D, k, inlet, initial, pulse, lag, R, k2, beta, alpha";
    }
    if (is_fitted(s, *p)) return "--fit names " + std::string(name) + " twice";
    s.fitted[static_cast<std::size_t>(*p)] = true;
    start = comma + 1;
  }
  return "";
}

// --units LENGTH,TIME.
std::string parse_units(std::string_view list, FitOptions& o) {
  // The split is at the first comma. "cm" leaves the time empty and "cm,h,d" leaves it as "h,d";
  // valid_unit refuses both, so exactly two units get through.
  const std::size_t comma = list.find(',');
  const std::string_view length = list.substr(0, comma);
  const std::string_view time = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  if (!valid_unit(length) || !valid_unit(time)) {
    return "--units " + quoted_text(list) +
           ": give two units, of length and of time, as \"cm,h\" (each up to 16 letters, digits, blanks, ^ / % . * - +, "
           "µ or °)";
  }
  // Stored after both have passed, so a refused list changes neither unit.
  o.length_unit = length;
  o.time_unit = time;
  return "";
}

// --inlet-history T1:L1,T2:L2,...: times 0 or above, increasing, and finite levels.
std::string parse_history(std::string_view list, ColumnModel& m) {
  // Walks the items as parse_fit_list does, so an empty item, in the middle or after a last comma,
  // is refused too. "0:1,2.5:0" becomes the levels {0, 1} and {2.5, 0}.
  m.history.clear();
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view item = list.substr(start, comma - start);
    const std::size_t colon = item.find(':');
    InletLevel l;
    // The missing colon has to be tested first: npos + 1 wraps round to 0, and the whole item
    // would then be read as the level.
    if (colon == std::string_view::npos || !parse_decimal(item.substr(0, colon), l.time) ||
        !parse_decimal(item.substr(colon + 1), l.level)) {
      return "--inlet-history: " + quoted_text(item) + " is not TIME:LEVEL, as in 0:1,2.5:0";
    }
    if (!(l.time >= 0.0)) return "--inlet-history: the time " + quoted_text(item.substr(0, colon)) + " is below 0";
    // Strictly later than the last level kept, so two levels at one time, as in 2:1,2:0, are
    // refused and the history stays sorted without a sort.
    if (!m.history.empty() && !(l.time > m.history.back().time)) {
      return "--inlet-history: the time " + quoted_text(item.substr(0, colon)) + " does not follow the one before it";
    }
    m.history.push_back(l);
    if (m.history.size() > MAX_HISTORY_LEVELS) {
      return "--inlet-history: more than " + std::to_string(MAX_HISTORY_LEVELS) + " levels";
    }
    start = comma + 1;
  }
  return "";
}

// A choice among names: the index of text in names, or what was wrong.
template <std::size_t N>
std::string parse_choice(std::string_view option, std::string_view text, const std::array<std::string_view, N>& names,
                         std::size_t& chosen) {
  // On a match chosen gets the index; otherwise it keeps the caller's value and the message lists
  // the choices, two as "a or b", three as "a, b or c".
  for (std::size_t i = 0; i < N; ++i) {
    if (text == names[i]) {
      chosen = i;
      return "";
    }
  }
  std::string list;
  for (std::size_t i = 0; i < N; ++i) list += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(names[i]);
  return "--" + std::string(option) + " " + quoted_text(text) + ": give " + list;
}

// The value of one option, checked on its own; "" or what was wrong.
std::string take_option(const GivenOption& g, FitOptions& o, bool& points_given) {
  FitSetup& s = o.setup;
  // The parameters share one path: the bound is checked first, then the value is stored and marked
  // as given. The mark is needed because a value equal to its default, as --k 0, could not
  // otherwise be told from no option at all.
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
      // Stored before it is checked, which does no harm because parse_fit_options stops at the
      // fault returned below.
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
      // The cast cannot lose anything, since the table's .least and .most keep the number within 2
      // to 100. points_given records the option itself, because --points 100 equals the default.
      o.points = static_cast<int>(g.whole);
      points_given = true;
      return "";
    case MODEL: {
      std::size_t i = 0;
      const std::string fault = parse_choice("model", g.text, std::array<std::string_view, 2>{"equilibrium", "nonequilibrium"}, i);
      // The index follows the order of the names in the array above, so the two must change
      // together. After a fault i is still 0 and the first kind is set, but the fault ends the
      // reading.
      s.model.kind = i == 0 ? TransportModel::equilibrium : TransportModel::nonequilibrium;
      return fault;
    }
    case INLET_TYPE: {
      std::size_t i = 0;
      const std::string fault = parse_choice("inlet-type", g.text, std::array<std::string_view, 2>{"concentration", "flux"}, i);
      s.model.inlet_type = i == 0 ? InletType::concentration : InletType::flux;
      return fault;
    }
    case OBSERVED: {
      std::size_t i = 0;
      const std::string fault = parse_choice("observed", g.text, std::array<std::string_view, 2>{"resident", "flux"}, i);
      s.model.observed = i == 0 ? ObservedConcentration::resident : ObservedConcentration::flux_averaged;
      return fault;
    }
    case INLET_HISTORY:
      return parse_history(g.text, s.model);
  }
  return "";
}

// The checks that involve more than one option; "" or what was wrong.
std::string check_together(FitOptions& o, bool points_given) {
  FitSetup& s = o.setup;
  // Only a 0 that was typed is refused: without a given value the fit estimates its own start, so
  // a default of 0 is no obstacle. D, R, beta and pulse are not in the list because within_bound
  // has already turned their 0 away.
  for (const Parameter p : {Parameter::v, Parameter::k, Parameter::k2, Parameter::alpha}) {
    if (is_fitted(s, p) && is_given(s, p) && value_of(s.values, p) == 0.0) {
      return "--" + std::string(parameter_name(p)) + " 0 cannot start a fit of " + std::string(parameter_name(p)) +
             ", which stays above 0; give a value above 0 or none";
    }
  }
  const bool two_regions = s.model.kind == TransportModel::nonequilibrium;
  // Runs before the flow and D checks so that a stray --beta is answered with the model it belongs
  // to. The message quotes the way it was asked for, --fit beta or --beta.
  for (const Parameter p : {Parameter::beta, Parameter::alpha, Parameter::k2}) {
    if (!two_regions && (is_fitted(s, p) || is_given(s, p))) {
      return std::string(is_fitted(s, p) ? "--fit " : "--") + std::string(parameter_name(p)) +
             " belongs to the nonequilibrium model: add --model nonequilibrium";
    }
  }
  if (two_regions) {
    // k2 is not demanded here, since it can follow k.
    for (const Parameter p : {Parameter::beta, Parameter::alpha}) {
      if (!is_fitted(s, p) && !is_given(s, p)) {
        return "--model nonequilibrium needs " + std::string(parameter_name(p)) + ": --fit it or give --" +
               std::string(parameter_name(p));
      }
    }
  }
  // Also true in the equilibrium model, where the loop above has refused any k2.
  s.model.k2_follows_k = !is_fitted(s, Parameter::k2) && !is_given(s, Parameter::k2);
  if (!s.model.history.empty() && (is_fitted(s, Parameter::pulse) || is_given(s, Parameter::pulse))) {
    return "--inlet-history and --pulse both describe the inlet: give one (--pulse T is --inlet-history 0:1,T:0)";
  }
  // A fitted v passes without a value, and a given start of 0 was refused above. Several reasons
  // may hold at once; the message names the first of model, inlet and observation.
  if (needs_flow(s.model) && !is_fitted(s, Parameter::v) && !(s.values.v > 0.0)) {
    return std::string(s.model.kind == TransportModel::nonequilibrium ? "the nonequilibrium model needs"
                       : s.model.inlet_type == InletType::flux        ? "a flux inlet needs"
                                                                      : "flux-averaged observations need") +
           " water moving: give --v above 0 or --fit v";
  }
  if (!is_fitted(s, Parameter::D) && !is_given(s, Parameter::D)) {
    return "D is neither fitted nor given: --fit it or give --D";
  }
  // The outlet itself is a valid position. Without --length the column is 1 long, so --x 2 alone
  // is refused.
  if (o.x && !s.model.semi_infinite && *o.x > s.model.length) return "--x lies beyond the outlet at --length";
  for (const DataFile& f : o.data) {
    if (!f.x) continue;
    // data_file_operand takes any number after the "@", so a negative position is first caught
    // here.
    if (*f.x < 0.0) return quoted_text(f.name) + "@X: the position X must be 0 or above";
    if (!s.model.semi_infinite && *f.x > s.model.length) {
      return quoted_text(f.name) + "@X: the position X lies beyond the outlet at --length";
    }
  }
  // The default length of 1 is not used silently for a column that was described as having no end.
  if (!o.params_file.empty() && s.model.semi_infinite && !o.length_given) {
    return "--params-out with --semi-infinite needs --length, the column of the run";
  }
  if (o.params_file.empty() && points_given) return "--points needs --params-out";
  // A pulse exists in the model when it is fitted or given; with neither, the inlet is a step or
  // the history.
  s.model.pulse = is_fitted(s, Parameter::pulse) || is_given(s, Parameter::pulse);
  return "";
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to its source file.
const OptionTable FIT_OPTION_TABLE{
    "ade1d-fit",
    "OBS.csv[@X]... [OPTION]...",
    "Fits velocity, dispersion, decay and the inlet values of one-dimensional\n"
    "transport to measured concentrations.\n",
    OPERANDS,
    OPTIONS,
    "A value given for a fitted parameter is where its fit starts (estimated from the\n"
    "data when not given); for a parameter not fitted it is its value.\n"};

// Splits at the last "@", so "c@.csv@0" is the file c@.csv at 0. The npos test must precede the
// parse: npos + 1 is 0, and a file named 12 would be taken for a position.
DataFile data_file_operand(std::string_view operand) {
  const std::size_t at = operand.rfind('@');
  double x = 0.0;
  if (at == std::string_view::npos || !parse_decimal(operand.substr(at + 1), x)) return {std::string(operand), {}};
  return {std::string(operand.substr(0, at)), x};
}

// The default length does not count as a position, nor does --length on a semi-infinite column,
// which has no outlet to measure at.
std::optional<double> two_column_position(const FitOptions& o, const DataFile& f) {
  if (f.x) return f.x;
  if (o.x) return o.x;
  if (o.length_given && !o.setup.model.semi_infinite) return o.setup.model.length;
  return std::nullopt;
}

Diagnostic parse_fit_options(const std::vector<std::string_view>& args, FitOptions& o) {
  // Starting from a fresh object lets a caller reuse one FitOptions without values left over from
  // an earlier reading.
  o = FitOptions{};
  o.setup.fitted[static_cast<std::size_t>(Parameter::v)] = true;
  o.setup.fitted[static_cast<std::size_t>(Parameter::D)] = true;
  ParsedCommandLine parsed;
  if (const Diagnostic d = parse_command_line(FIT_OPTION_TABLE, args, parsed); failed(d)) return d;
  o.help = parsed.help;
  o.version = parsed.version;
  // Must come before the operand check, so that --help works without a data file.
  if (o.help || o.version) return {};
  bool points_given = false;
  for (const GivenOption& g : parsed.options) {
    // Options are taken in the order given, so of two bad values the earlier one is reported.
    if (const std::string fault = take_option(g, o, points_given); !fault.empty()) return {"", 0, fault};
  }
  if (parsed.operands.empty()) return {"", 0, "no data file given"};
  for (const std::string& operand : parsed.operands) {
    o.data.push_back(data_file_operand(operand));
    if (o.data.back().name.empty()) return {"", 0, "a data file without a name: " + quoted_text(operand)};
  }
  // With no fault the message is empty, which is how a successful reading ends.
  return {"", 0, check_together(o, points_given)};
}

}  // namespace ade1d
