#include "fit/fit_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ade1d {

namespace {

bool parse(const std::vector<std::string_view>& args, FitOptions& o, std::string& error) {
  return parse_fit_options(args, o, error);
}

TEST(FitOptions, DefaultsFitVAndDOfAStepOnTheUnitColumn) {
  FitOptions o;
  std::string error;
  ASSERT_TRUE(parse({"obs.csv"}, o, error)) << error;
  EXPECT_EQ(o.data_file, "obs.csv");
  EXPECT_EQ(fitted_parameters(o.setup), (std::vector<Parameter>{Parameter::v, Parameter::D}));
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
  ASSERT_TRUE(parse({"--fit", "k,inlet,pulse", "--v", "2.5", "--D", "1e-3", "--k", "0.1", "--inlet", "-2",
                     "--initial", "0.5", "--pulse", "3", "--length", "30", "--semi-infinite", "--x", "40", "--table",
                     "--json", "r.json", "-o", "f.svg", "--params-out", "run.in", "--points", "100", "obs.csv"},
                    o, error))
      << error;
  const FitSetup& s = o.setup;
  EXPECT_EQ(fitted_parameters(s), (std::vector<Parameter>{Parameter::k, Parameter::inlet, Parameter::pulse}));
  EXPECT_EQ(s.given, (std::array<bool, PARAMETER_COUNT>{true, true, true, true, true, true}));
  EXPECT_EQ(s.values.v, 2.5);
  EXPECT_EQ(s.values.D, 1e-3);
  EXPECT_EQ(s.values.k, 0.1);
  EXPECT_EQ(s.values.inlet, -2.0);
  EXPECT_EQ(s.values.initial, 0.5);
  EXPECT_EQ(s.values.pulse, 3.0);
  EXPECT_EQ(s.model.length, 30.0);
  EXPECT_TRUE(s.model.semi_infinite && s.model.pulse && o.table && o.length_given);
  EXPECT_EQ(o.x, 40.0);
  EXPECT_EQ(o.json_file, "r.json");
  EXPECT_EQ(o.figure_file, "f.svg");
  EXPECT_EQ(o.params_file, "run.in");
  EXPECT_EQ(o.points, 100);
  EXPECT_EQ(o.data_file, "obs.csv");

  // A pulse given but not fitted is a pulse too; --help ends the reading at once.
  ASSERT_TRUE(parse({"obs.csv", "--pulse", "2"}, o, error));
  EXPECT_TRUE(o.setup.model.pulse);
  ASSERT_TRUE(parse({"--help", "--q"}, o, error));
  EXPECT_TRUE(o.help);
  ASSERT_TRUE(parse({"--version"}, o, error));
  EXPECT_TRUE(o.version);
}

TEST(FitOptions, RefusesWithOneLineNamingTheFault) {
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "no data file given"},
      {{"a.csv", "b.csv"}, "more than one data file given"},
      {{"a.csv", "--q"}, "unknown option --q"},
      {{"a.csv", "--v"}, "--v needs a value"},
      {{"a.csv", "--json"}, "--json needs a value"},
      {{"a.csv", "-o", ""}, "-o needs a file name"},
      {{"a.csv", "--v", "fast"}, "--v needs a number: \"fast\" is not a number"},
      {{"a.csv", "--v", "-1"}, "--v must be 0 or above"},
      {{"a.csv", "--k", "-0.1"}, "--k must be 0 or above"},
      {{"a.csv", "--D", "0"}, "--D must be above 0"},
      {{"a.csv", "--pulse", "0"}, "--pulse must be above 0"},
      {{"a.csv", "--inlet", "nan"}, "--inlet needs a number: \"nan\" is not a number"},
      {{"a.csv", "--length", "0"}, "--length must be above 0"},
      {{"a.csv", "--x", "-1"}, "--x must be 0 or above"},
      {{"a.csv", "--x", "2"}, "--x lies beyond the outlet at --length"},
      {{"a.csv", "--fit", ""}, "--fit needs a list of parameters"},
      {{"a.csv", "--fit", "v,q"}, "--fit: no parameter \"q\"; the parameters are v, D, k, inlet, initial, pulse"},
      {{"a.csv", "--fit", "v,"}, "--fit: no parameter \"\""},
      {{"a.csv", "--fit", "D,D"}, "--fit names D twice"},
      {{"a.csv", "--v", "0"}, "--v 0 cannot start a fit of v, which stays above 0"},
      {{"a.csv", "--fit", "v"}, "D is neither fitted nor given: --fit it or give --D"},
      {{"a.csv", "--fit", "k", "--k", "0"}, "--k 0 cannot start a fit of k"},
      {{"a.csv", "--points", "101", "--params-out", "r.in"}, "--points must be a whole number from 2 to 100"},
      {{"a.csv", "--points", "2.5", "--params-out", "r.in"}, "--points must be a whole number from 2 to 100"},
      {{"a.csv", "--points", "20"}, "--points needs --params-out"},
      {{"a.csv", "--semi-infinite", "--params-out", "r.in"}, "--params-out with --semi-infinite needs --length"},
  };
  for (const Case& c : cases) {
    FitOptions o;
    std::string error;
    EXPECT_FALSE(parse(c.args, o, error)) << c.message;
    EXPECT_EQ(error.substr(0, c.message.size()), c.message);
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // A fixed v of 0 is a column without flow, and a semi-infinite column takes any --x.
  FitOptions o;
  std::string error;
  EXPECT_TRUE(parse({"a.csv", "--fit", "D", "--v", "0", "--semi-infinite", "--x", "2"}, o, error)) << error;
  EXPECT_TRUE(parse({"a.csv", "--fit", "v", "--D", "0.1"}, o, error)) << error;
}

}  // namespace

}  // namespace ade1d
