/*
 * Feeds read_run_parameters with the example files and with short texts, and checks the values,
 * the derived quantities and the line of each fault. Where an output of the same run exists, the
 * filled p also goes through check_params_match, which compares the derived quantities as the
 * report renders them. The literal texts hold one value a line, so the position of a value decides
 * both its member and the line number expected.
 */
#include "plot/params_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/params_match.h"
#include "plot/plot_testing.h"

namespace ade1d {

namespace {

TEST(ParamsReader, ReadsTheExamplesAsTheirRunsDid) {
  struct Case {
    std::string name;
    int32_t method_code;
    float velocity;
    float gcn_theta;
  };
  // The characteristic example is of method 2, whose velocity is not read but derived as dx / dt,
  // hence the quotient; its file has no weighting parameter, so gcn_theta stays 0.
  const std::vector<Case> cases = {
      {"sharp_front_cn", 1, 1.0f, 0.5f}, {"sharp_front_implicit", 1, 1.0f, 1.0f},
      {"sharp_front_explicit", 1, 1.0f, 0.0f}, {"characteristic", 2, 0.02f / 0.02f, 0.0f},
      {"decay", 1, 0.5f, 0.5f}, {"unstable_explicit", 1, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    ProblemParameters p;
    // Starts as true, so that the EXPECT_FALSE below shows the reader stored the answer.
    bool restricted = true;
    const Diagnostic e = read_run_parameters(example_file(c.name + ".in"), p, restricted);
    ASSERT_FALSE(failed(e)) << c.name << ": " << e.message;
    EXPECT_EQ(p.method_code, c.method_code) << c.name;
    EXPECT_EQ(p.velocity, c.velocity) << c.name;
    EXPECT_EQ(p.gcn_theta, c.gcn_theta) << c.name;
    EXPECT_FALSE(restricted) << c.name;
    // Every derived quantity renders as the run's own report shows it.
    RunOutput out;
    ASSERT_EQ(read_run_output(example_file(c.name + ".out"), out).line, 0) << c.name;
    const Diagnostic check = check_params_match(p, restricted, out);
    EXPECT_EQ(check.line, 0) << c.name << ": " << check.message;
  }
}

TEST(ParamsReader, FollowsTheFreeFormReadingRules) {
  // Blank lines, leading blanks, comments, a null value (c_initial keeps 0), a repeat
  // count, a D exponent, two method codes out of range, a "Yes" answer.
  const std::string text =
      "\n  1.5 inlet\n,\n\n21\n1D-2\n0.5\n2*0.25\n0.01\n0\n3\n1\n0.8\n0.5\n0.1\n0.05\nYes\n";
  ProblemParameters p;
  bool restricted = false;
  const Diagnostic e = read_run_parameters(text, p, restricted);
  ASSERT_FALSE(failed(e)) << e.message;
  EXPECT_EQ(p.c_inlet, 1.5f);
  EXPECT_EQ(p.c_initial, 0.0f);
  EXPECT_EQ(p.ir, 21);
  EXPECT_EQ(p.dt, 0.01f);
  EXPECT_EQ(p.time_max, 0.5f);
  // From "2*0.25": the value is taken once and the repeat count does not serve the next read, so
  // the dispersion comes from the line after it.
  EXPECT_EQ(p.reaction_rate, 0.25f);
  EXPECT_EQ(p.dispersion, 0.01f);
  // The codes 0 and 3 were each followed by a further read; had one been kept, 0.8 would not have
  // landed in the velocity.
  EXPECT_EQ(p.method_code, 1);
  EXPECT_EQ(p.velocity, 0.8f);
  EXPECT_EQ(p.gcn_theta, 0.5f);
  EXPECT_EQ(p.print_increment, 0.1f);
  EXPECT_EQ(p.plot_increment, 0.05f);
  EXPECT_TRUE(restricted);
  EXPECT_EQ(p.dx, 0.05f);
  // 0.8 * 0.05 / 0.01, about 4. The product and quotient are formed in double and rounded to float
  // at the end, and the comparison is exact, so working in float throughout could fail it.
  EXPECT_EQ(p.peclet_number, static_cast<float>(0.8 * double{0.05f} / double{0.01f}));

  // The answer counts only by its first character; a plotting increment below dt becomes dt.
  ASSERT_EQ(read_run_parameters("1\n0\n11\n0.1\n1\n0\n0.1\n2\n0.2\n0.01\n y\n", p, restricted).line, 0);
  // " y" starts with a blank, so it is not a yes.
  EXPECT_FALSE(restricted);
  EXPECT_EQ(p.plot_increment, 0.1f);
  // Method 2 on 11 points: dx = 1 / 10 = 0.1, and dt is 0.1, so the velocity is 1. The lines after
  // the method code are the two increments and the answer.
  EXPECT_EQ(p.velocity, static_cast<float>(double{0.1f} / double{0.1f}));
}

TEST(ParamsReader, RefusesWhatTheRunCouldNotReadNamingTheLine) {
  struct Case {
    std::string what;
    std::string text;
    int line;
    std::string message;
  };
  // A valid remainder from the time increment on, so that the fault of a case lies in its first
  // three lines.
  const std::string tail = "0.1\n1\n0\n0.1\n1\n1\n0.5\n0.2\n0.2\nn\n";
  const std::vector<Case> cases = {
      {"letters", "1\nabc\n11\n" + tail, 2, "initial concentration cannot be read"},
      {"a point in the grid size", "1\n0\n2.5\n" + tail, 3, "number of grid points cannot be read"},
      {"too many points", "1\n0\n101\n" + tail, 3, "2 to 100"},
      {"one point", "1\n0\n1\n" + tail, 3, "2 to 100"},
      {"no time increment", "1\n0\n11\n0\n1\n0\n0.1\n1\n1\n0.5\n0.2\n0.2\nn\n", 4, "above 0"},
      {"no answer line", "1\n0\n11\n0.1\n1\n0\n0.1\n1\n1\n0.5\n0.2\n0.2\n", 13, "restricted-printing answer"},
      {"ends early", "1\n0\n11\n0.1\n\n\n", 7, "ends before the finish time"},
      {"an output file", example_file("decay.out"), 1, "inlet concentration cannot be read"},
  };
  for (const Case& c : cases) {
    ProblemParameters p;
    bool restricted = false;
    const Diagnostic e = read_run_parameters(c.text, p, restricted);
    EXPECT_EQ(e.line, c.line) << c.what << ": " << e.message;
    EXPECT_NE(e.message.find(c.message), std::string::npos) << c.what << ": " << e.message;
  }
}

TEST(ParamsReader, TellsAParameterFileFromAnotherRun) {
  RunOutput out;
  ASSERT_EQ(read_run_output(example_file("sharp_front_cn.out"), out).line, 0);
  ProblemParameters p;
  bool restricted = false;
  ASSERT_EQ(read_run_parameters(example_file("decay.in"), p, restricted).line, 0);
  const Diagnostic e = check_params_match(p, restricted, out);
  EXPECT_EQ(e.line, 2);
  EXPECT_NE(e.message.find("Initial Concentration =    .50, the output    .00"), std::string::npos) << e.message;

  ASSERT_EQ(read_run_parameters(example_file("sharp_front_cn.in"), p, restricted).line, 0);
  EXPECT_EQ(check_params_match(p, true, out).line, 1);
  p.gcn_theta = 1.5f;
  EXPECT_EQ(check_params_match(p, false, out).line, 1);
}

}  // namespace

}  // namespace ade1d
