#include "fit/run_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "io/free_input.h"

namespace ade1d {

namespace {

// The values of the file as ade1d's reader takes them, one a line.
std::vector<float> values_read(const std::string& text) {
  std::vector<float> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const FreeValue v = parse_free_real(line);
    values.push_back(v.outcome == FreeValue::Outcome::value ? v.real : NAN);
  }
  return values;
}

RunFileRequest request(double length, double v, double D, double k, double finish, int points = 51) {
  RunFileRequest r;
  r.model.length = length;
  r.values.v = v;
  r.values.D = D;
  r.values.k = k;
  r.values.inlet = 0.7;
  r.values.initial = 0.1;
  r.finish_time = finish;
  r.points = points;
  return r;
}

TEST(RunFile, HoldsTheFittedValuesOnTheUnitColumn) {
  struct Case {
    RunFileRequest request;
    float dt;
  };
  const std::vector<Case> cases = {
      // dx / v' = 0.02 / 0.4: dt 0.05 would make the Courant number 1.0000001 in 32 bits.
      {request(30.0, 12.0, 3.6, 0.0, 6.0), 0.02f},
      {request(1.0, 1.0, 0.01, 0.25, 2.0, 101), 0.01f},
      {request(3.0, 0.123456789, 1e-3, 1e-5, 100.0, 11), 2.0f},
      // Without flow only the ten steps bound dt.
      {request(1.0, 0.0, 0.01, 0.0, 5.0), 0.5f},
  };
  for (const Case& c : cases) {
    std::string text;
    ASSERT_EQ(format_diagnostic(run_parameter_file(c.request, text)), "");
    const std::vector<float> v = values_read(text);
    ASSERT_EQ(v.size(), 13u) << text;
    const double length = c.request.model.length;
    EXPECT_EQ(v[0], 0.7f);
    EXPECT_EQ(v[1], 0.1f);
    EXPECT_EQ(v[2], static_cast<float>(c.request.points));
    EXPECT_EQ(v[3], c.dt) << text;
    EXPECT_EQ(v[4], static_cast<float>(c.request.finish_time));
    EXPECT_EQ(v[5], static_cast<float>(c.request.values.k));
    EXPECT_EQ(v[6], static_cast<float>(c.request.values.D / (length * length))) << text;
    EXPECT_EQ(v[7], 1.0f);
    EXPECT_EQ(v[8], static_cast<float>(c.request.values.v / length)) << text;
    EXPECT_EQ(v[9], 0.5f);
    EXPECT_EQ(v[10], v[11]);
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1, 1), "n");
    // The Courant number as the solver forms it, and a whole number of steps per block.
    const float dx = static_cast<float>(1.0 / (c.request.points - 1));
    EXPECT_LE(static_cast<float>(double{v[8]} * double{v[3]} / double{dx}), 1.0f) << text;
    const double steps_per_block = double{v[10]} / double{v[3]};
    EXPECT_NEAR(steps_per_block, std::round(steps_per_block), 1e-6) << text;
  }
}

TEST(RunFile, WritesTheFewestDigitsThatReadBack) {
  std::string text;
  ASSERT_EQ(format_diagnostic(run_parameter_file(request(30.0, 12.0, 3.6, 0.0, 6.0), text)), "");
  EXPECT_EQ(text.substr(0, text.find('\n')), "0.7           inlet concentration");
  EXPECT_NE(text.find("\n0.4           velocity v / L\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n0.004         dispersion coefficient D / L^2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n0.3           printing increment\n"), std::string::npos) << text;
}

TEST(RunFile, RefusesWhatAde1dCannotRun) {
  struct Case {
    RunFileRequest request;
    std::string message;
  };
  const std::vector<Case> cases = {
      {request(1.0, 1.0, 0.01, 0.0, 0.0), "the observations end at t = 0"},
      {request(1.0, 1e39, 0.01, 0.0, 1.0), "the velocity v / L 1e+39 is outside the range of ade1d's 32-bit values"},
      {request(1e30, 1.0, 1.0, 0.0, 1.0), "the dispersion coefficient D / L^2 1e-60 is outside the range"},
      {request(1.0, 1e9, 0.01, 0.0, 1e6), "a run to t = 1e+06 would take more steps than ade1d counts"},
  };
  for (const Case& c : cases) {
    std::string text;
    const Diagnostic fault = run_parameter_file(c.request, text);
    EXPECT_TRUE(failed(fault)) << c.message;
    EXPECT_EQ(fault.file, "");  // the caller names the file
    EXPECT_EQ(fault.message.substr(0, c.message.size()), c.message);
  }
}

}  // namespace

}  // namespace ade1d
