/*
 * Checks the reading of ade1d-fit's command line from the outside, through parse_fit_options and
 * the usage table. The tests go from the defaults through accepted command lines to a table of
 * refused ones, then the model options and the width of the usage. They share the helper parse,
 * which reduces a Diagnostic to its message, so an empty message counts as success. Several tests
 * read repeatedly into one FitOptions and so also depend on each reading starting afresh.
 */
#include "fit/fit_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options_testing.h"

namespace ade1d {

namespace {

// The error is returned through a parameter so that a failing assertion can print it. The views in
// args point to string literals, which outlive the call.
bool parse(const std::vector<std::string_view>& args, FitOptions& o, std::string& error) {
  error = parse_fit_options(args, o).message;
  return error.empty();
}

TEST(FitOptions, DefaultsFitVAndDOfAStepOnTheUnitColumn) {
  FitOptions o;
  std::string error;
  ASSERT_TRUE(parse({"obs.csv"}, o, error)) << error;
  ASSERT_EQ(o.data.size(), 1u);
  EXPECT_EQ(o.data[0].name, "obs.csv");
  EXPECT_FALSE(o.data[0].x);
  // No --fit was given, so this is the pair set at the start of parse_fit_options.
  EXPECT_EQ(fitted_parameters(o.setup), (std::vector<Parameter>{Parameter::v, Parameter::D}));
  // A value-initialized array is all false: parameters with defaults, as the inlet's 1, must not
  // be marked as given.
  EXPECT_EQ(o.setup.given, (std::array<bool, PARAMETER_COUNT>{}));
  EXPECT_EQ(o.setup.values.inlet, 1.0);
  EXPECT_EQ(o.setup.values.initial, 0.0);
  EXPECT_EQ(o.setup.model.length, 1.0);
  EXPECT_FALSE(o.setup.model.semi_infinite || o.setup.model.pulse || o.x || o.table || o.length_given);
  EXPECT_EQ(o.points, DEFAULT_RUN_POINTS);
}

TEST(FitOptions, ReadsEveryOption) {
  FitOptions o;
  std::string error;
  // The options lean on one another: --x 40 lies beyond --length 30 and passes because the column
  // is semi-infinite, --params-out then needs the --length, and --points needs --params-out. "-2"
  // after --inlet must be read as a number, not as an option.
  ASSERT_TRUE(parse({"--fit", "k,inlet,pulse", "--v", "2.5", "--D", "1e-3", "--k", "0.1", "--inlet", "-2",
                     "--initial", "0.5", "--pulse", "3", "--length", "30", "--semi-infinite", "--x", "40", "--table",
                     "--json", "r.json", "-o", "f.svg", "--params-out", "run.in", "--points", "100", "--units",
                     "cm,h", "--conc-unit", "µg/L", "obs.csv"},
                    o, error))
      << error;
  const FitSetup& s = o.setup;
  // v and D are given but not in the list, so they are fixed values here and must be missing from
  // the fitted ones.
  EXPECT_EQ(fitted_parameters(s), (std::vector<Parameter>{Parameter::k, Parameter::inlet, Parameter::pulse}));
  // The six true entries stand for v, D, k, inlet, initial and pulse, and the rest are false by
  // initialization. This ties the test to those six coming first in Parameter; a new one among
  // them would shift the entries.
  EXPECT_EQ(s.given, (std::array<bool, PARAMETER_COUNT>{true, true, true, true, true, true}));
  EXPECT_EQ(s.values.v, 2.5);
  EXPECT_EQ(s.values.D, 1e-3);
  EXPECT_EQ(s.values.k, 0.1);
  EXPECT_EQ(s.values.inlet, -2.0);
  EXPECT_EQ(s.values.initial, 0.5);
  EXPECT_EQ(s.values.pulse, 3.0);
  EXPECT_EQ(s.model.length, 30.0);
  EXPECT_TRUE(s.model.semi_infinite && s.model.pulse && o.table && o.length_given);
  // Comparing the optional with a number also fails when it is empty.
  EXPECT_EQ(o.x, 40.0);
  EXPECT_EQ(o.json_file, "r.json");
  EXPECT_EQ(o.figure_file, "f.svg");
  EXPECT_EQ(o.params_file, "run.in");
  EXPECT_EQ(o.points, 100);
  EXPECT_EQ(o.length_unit, "cm");
  EXPECT_EQ(o.time_unit, "h");
  EXPECT_EQ(o.concentration_unit, "µg/L");
  EXPECT_EQ(o.data[0].name, "obs.csv");

  // Every form of an option's value, and -- before a data file that begins with -.
  ASSERT_TRUE(parse({"--v=2.5", "--fit=v,D", "-ofig.svg", "--json=r.json", "--", "-obs.csv"}, o, error)) << error;
  // These values come from the second command line alone, since the reading resets o.
  EXPECT_EQ(o.setup.values.v, 2.5);
  EXPECT_EQ(o.figure_file, "fig.svg");
  EXPECT_EQ(o.json_file, "r.json");
  EXPECT_EQ(o.data[0].name, "-obs.csv");

  // Several files, each perhaps with its position; an "@" not followed by a number is
  // part of the name.
  ASSERT_TRUE(parse({"--length", "30", "a.csv@11", "b.csv@1.7e1", "run@home.csv", "c@.csv@0"}, o, error)) << error;
  // The --length 30 in this command line is needed: at the default length of 1 the positions 11
  // and 17 would lie beyond the outlet.
  ASSERT_EQ(o.data.size(), 4u);
  const std::vector<std::pair<std::string, std::optional<double>>> files = {
      {"a.csv", 11.0}, {"b.csv", 17.0}, {"run@home.csv", std::nullopt}, {"c@.csv", 0.0}};
  // "1.7e1" must give 17, and "c@.csv@0" must split at its last "@", with a position of 0 that
  // differs from no position.
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(o.data[i].name, files[i].first) << i;
    EXPECT_EQ(o.data[i].x, files[i].second) << i;
  }

  // A pulse given but not fitted is a pulse too; --help ends the reading at once.
  ASSERT_TRUE(parse({"obs.csv", "--pulse", "2"}, o, error));
  EXPECT_TRUE(o.setup.model.pulse);
  // --q is unknown and no data file is named, yet neither is reported, because --help returns
  // first.
  ASSERT_TRUE(parse({"--help", "--q"}, o, error));
  EXPECT_TRUE(o.help);
  ASSERT_TRUE(parse({"--version"}, o, error));
  EXPECT_TRUE(o.version);
}

// Every case must fail, and with the expected message, which also pins the order of the checks
// where a command line breaks more than one rule.
TEST(FitOptions, RefusesWithOneLineNamingTheFault) {
  struct Case {
    std::vector<std::string_view> args;
    // The beginning of the expected message; the advice that follows it may be left out.
    std::string message;
  };
  // Many cases rest on defaults. --v 0 is refused because v is fitted unless --fit says otherwise,
  // a.csv@2 because the column is 1 long, and --fit v because it takes D out of the fit without
  // giving it a value.
  const std::vector<Case> cases = {
      {{}, "no data file given"},
      {{"@3"}, "a data file without a name: \"@3\""},
      {{"a.csv@-1"}, "\"a.csv\"@X: the position X must be 0 or above"},
      {{"a.csv@2"}, "\"a.csv\"@X: the position X lies beyond the outlet at --length"},
      {{"a.csv", "--units", "cm"}, "--units \"cm\": give two units, of length and of time, as \"cm,h\""},
      {{"a.csv", "--units", "cm,h,d"}, "--units \"cm,h,d\": give two units"},
      {{"a.csv", "--units", "cm,<h>"}, "--units \"cm,<h>\": give two units"},
      {{"a.csv", "--conc-unit", "mg\x1b/L"}, "--conc-unit \"mg\\x1b/L\": a unit is up to 16"},
      {{"a.csv", "--q"}, "unknown option --q"},
      {{"a.csv", "--v"}, "--v needs a number"},
      {{"a.csv", "--json"}, "--json needs a file name"},
      {{"a.csv", "--fit"}, "--fit needs a value"},
      {{"a.csv", "-o", ""}, "-o needs a file name"},
      {{"a.csv", "--v", "fast"}, "--v needs a number: \"fast\" is not a number"},
      {{"a.csv", "--v", "0x10"}, "--v needs a number: \"0x10\" is not a number"},
      {{"a.csv", "--D", " 1"}, "--D needs a number: \" 1\" is not a number"},
      {{"a.csv", "--D="}, "--D needs a number: \"\" is not a number"},
      {{"a.csv", "--length", "1e400"}, "--length needs a number: \"1e400\" is out of the range of numbers"},
      {{"a.csv", "--lenght", "30"}, "unknown option --lenght; did you mean --length?"},
      {{"a.csv", "--semi-infinte"}, "unknown option --semi-infinte; did you mean --semi-infinite?"},
      {{"a.csv", "--fit", "v,D", "--fit", "k"}, "--fit given twice"},
      {{"a.csv", "--json", "a.json", "--json=b.json"}, "--json given twice"},
      {{"a.csv", "--D", "1", "--D", "2"}, "--D given twice"},
      {{"a.csv", "--json", "-"}, "--json -: standard output is not an output file"},
      {{"a.csv", "-o", "-"}, "-o -: standard output is not an output file"},
      {{"a.csv", "--params-out", ""}, "--params-out needs a file name"},
      {{"a.csv", "--json", ""}, "--json needs a file name"},
      {{"a.csv", "--table=yes"}, "--table takes no value"},
      {{"a.csv", "--v", "-1"}, "--v must be 0 or above"},
      {{"a.csv", "--k", "-0.1"}, "--k must be 0 or above"},
      {{"a.csv", "--D", "0"}, "--D must be above 0"},
      {{"a.csv", "--pulse", "0"}, "--pulse must be above 0"},
      {{"a.csv", "--inlet", "nan"}, "--inlet needs a number: \"nan\" is not a number"},
      {{"a.csv", "--length", "0"}, "--length must be above 0"},
      {{"a.csv", "--x", "-1"}, "--x must be 0 or above"},
      {{"a.csv", "--x", "2"}, "--x lies beyond the outlet at --length"},
      {{"a.csv", "--fit", ""}, "--fit needs a list of parameters"},
      {{"a.csv", "--fit", "v,q"}, "--fit: no parameter \"q\"; the parameters are v, D, k, inlet, initial, pulse, lag"},
      {{"a.csv", "--fit", "v,"}, "--fit: no parameter \"\""},
      {{"a.csv", "--fit", "D,D"}, "--fit names D twice"},
      {{"a.csv", "--v", "0"}, "--v 0 cannot start a fit of v, which stays above 0"},
      {{"a.csv", "--fit", "v"}, "D is neither fitted nor given: --fit it or give --D"},
      {{"a.csv", "--fit", "k", "--k", "0"}, "--k 0 cannot start a fit of k"},
      {{"a.csv", "--points", "101", "--params-out", "r.in"}, "--points needs a whole number from 2 to 100, not \"101\""},
      {{"a.csv", "--points", "2.5", "--params-out", "r.in"}, "--points needs a whole number from 2 to 100, not \"2.5\""},
      {{"a.csv", "--points", "1e2", "--params-out", "r.in"}, "--points needs a whole number from 2 to 100, not \"1e2\""},
      {{"a.csv", "--points", "20"}, "--points needs --params-out"},
      {{"a.csv", "--points", "51"}, "--points needs --params-out"},  // the default too: given, it matters
      {{"a.csv", "--semi-infinite", "--params-out", "r.in"}, "--params-out with --semi-infinite needs --length"},
      {{"a.csv", "--model", "kinetic"}, "--model \"kinetic\": give equilibrium or nonequilibrium"},
      {{"a.csv", "--inlet-type", "third"}, "--inlet-type \"third\": give concentration or flux"},
      {{"a.csv", "--observed", "effluent"}, "--observed \"effluent\": give resident or flux"},
      {{"a.csv", "--R", "0"}, "--R must be above 0"},
      {{"a.csv", "--beta", "1.5"}, "--beta must be above 0 and at most 1"},
      {{"a.csv", "--alpha", "-1"}, "--alpha must be 0 or above"},
      {{"a.csv", "--fit", "v,D,beta"}, "--fit beta belongs to the nonequilibrium model: add --model nonequilibrium"},
      {{"a.csv", "--k2", "0.1"}, "--k2 belongs to the nonequilibrium model"},
      {{"a.csv", "--model", "nonequilibrium", "--v", "1", "--fit", "D,beta"}, "--model nonequilibrium needs alpha: --fit it"},
      {{"a.csv", "--model", "nonequilibrium", "--fit", "D,beta,alpha"}, "the nonequilibrium model needs water moving"},
      {{"a.csv", "--inlet-type", "flux", "--fit", "D", "--v", "0"}, "a flux inlet needs water moving: give --v above 0"},
      {{"a.csv", "--observed", "flux", "--fit", "D"}, "flux-averaged observations need water moving"},
      {{"a.csv", "--inlet-history", "0:1,2:0", "--pulse", "2"}, "--inlet-history and --pulse both describe the inlet"},
      {{"a.csv", "--inlet-history", "0:1,2"}, "--inlet-history: \"2\" is not TIME:LEVEL"},
      {{"a.csv", "--inlet-history", "0:1,,2:0"}, "--inlet-history: \"\" is not TIME:LEVEL"},
      {{"a.csv", "--inlet-history", "0:1,2:inf"}, "--inlet-history: \"2:inf\" is not TIME:LEVEL"},
      {{"a.csv", "--inlet-history", "-1:1"}, "--inlet-history: the time \"-1\" is below 0"},
      {{"a.csv", "--inlet-history", "2:1,2:0"}, "--inlet-history: the time \"2\" does not follow the one before it"},
  };
  for (const Case& c : cases) {
    FitOptions o;
    std::string error;
    // EXPECT rather than ASSERT, so that one wrong case does not hide those after it; the expected
    // message tells which case it was.
    EXPECT_FALSE(parse(c.args, o, error)) << c.message;
    // An error shorter than the expected text is compared whole and so fails as well.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message);
    // A message must stay on one line, even when it quotes what the user typed.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // A fixed v of 0 is a column without flow, and a semi-infinite column takes any --x.
  FitOptions o;
  std::string error;
  // The 0 is accepted because --fit D leaves v fixed, and x = 2 because a semi-infinite column has
  // no outlet at the default length of 1.
  EXPECT_TRUE(parse({"a.csv", "--fit", "D", "--v", "0", "--semi-infinite", "--x", "2"}, o, error)) << error;
  // D is now a fixed value and v is fitted without a start, which needs no --v.
  EXPECT_TRUE(parse({"a.csv", "--fit", "v", "--D", "0.1"}, o, error)) << error;
}

// The model's options: its kind, the inlet's type, what is observed and the inlet's
// history; k2 follows k unless it is given or fitted.
TEST(FitOptions, ReadsTheModel) {
  FitOptions o;
  std::string error;
  // v is given but not fitted, and its 2 satisfies the demand for moving water that the
  // nonequilibrium model, the flux inlet and the flux observations make.
  ASSERT_TRUE(parse({"a.csv", "--model", "nonequilibrium", "--inlet-type", "flux", "--observed", "flux", "--v", "2",
                     "--fit", "D,beta,alpha,R", "--inlet-history", "0:1,1.5:0,3:0.5,4:0"},
                    o, error))
      << error;
  // A reference into o, so it would show the new model after the next parse; the later checks go
  // through o.setup again.
  const ColumnModel& m = o.setup.model;
  EXPECT_EQ(m.kind, TransportModel::nonequilibrium);
  EXPECT_EQ(m.inlet_type, InletType::flux);
  EXPECT_EQ(m.observed, ObservedConcentration::flux_averaged);
  ASSERT_EQ(m.history.size(), 4u);
  EXPECT_EQ(m.history[2].time, 3.0);
  EXPECT_EQ(m.history[2].level, 0.5);
  // A history that switches the inlet off is still not a pulse, which stands for the --pulse
  // parameter.
  EXPECT_FALSE(m.pulse);
  EXPECT_TRUE(m.k2_follows_k);
  // The list was typed as D,beta,alpha,R; the result comes in the order of the parameters, not in
  // the order typed.
  EXPECT_EQ(fitted_parameters(o.setup),
            (std::vector<Parameter>{Parameter::D, Parameter::R, Parameter::beta, Parameter::alpha}));
  // Here alpha may be 0 because it is fixed, while v = 2 is the start of a fit, v and D being
  // fitted by default. Giving k2 is enough to untie it from k.
  ASSERT_TRUE(parse({"a.csv", "--model", "nonequilibrium", "--v", "2", "--beta", "0.5", "--alpha", "0", "--k2", "0.1"},
                    o, error))
      << error;
  EXPECT_FALSE(o.setup.model.k2_follows_k);
  EXPECT_EQ(o.setup.values.k2, 0.1);
  // R belongs to both models, so it needs no --model nonequilibrium, and naming a default choice
  // outright is accepted.
  ASSERT_TRUE(parse({"a.csv", "--model", "equilibrium", "--R", "2.5", "--observed", "resident"}, o, error)) << error;
  EXPECT_EQ(o.setup.model.kind, TransportModel::equilibrium);
  EXPECT_EQ(o.setup.values.R, 2.5);
}

TEST(FitOptions, TheUsageFitsEightyColumns) {
  // With a start position of 0, rfind can match at the very beginning alone, so this tests how the
  // usage starts.
  EXPECT_EQ(usage_text(FIT_OPTION_TABLE).rfind("usage: ade1d-fit OBS.csv", 0), 0u);
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // lines that are too wide.
  EXPECT_EQ(usage_lines_too_wide(FIT_OPTION_TABLE), std::vector<std::string>{});
}

}  // namespace

}  // namespace ade1d
