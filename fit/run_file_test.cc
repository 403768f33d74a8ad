#include "fit/run_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

// The values on the unit column of the run's grid: D / L^2 and v / L of the column chosen,
// dt at a Courant number of 0.25 or less (ten steps at least), or the characteristic
// method's dt = dx / v, and a whole number of steps per block.
TEST(RunFile, HoldsTheFittedValuesOnTheUnitColumn) {
  struct Case {
    RunFileRequest request;
    int points;
    double column;
    float dt;  // NaN: dx / v, the characteristic method
  };
  const std::vector<Case> cases = {
      // Grid Peclet 1 would need 101 points: 2 with the 51 asked for; dx / v' = 0.05.
      {request(30.0, 12.0, 3.6, 0.0, 6.0), 51, 30.0, 0.01f},
      {request(1.0, 1.0, 0.02, 0.25, 2.0), 51, 1.0, 0.005f},
      // 21 points give grid Peclet 5, 51 give 2; 1 needs 101, and 99 cells of D / v are short of xd.
      {request(1.0, 1.0, 0.01, 0.0, 2.0, 21), 51, 1.0, 0.005f},
      // 99 cells of D / v reach past xd = 0.5: the column is cut there, xd at point 51.
      {[] { RunFileRequest r = request(1.0, 1.0, 0.01, 0.0, 2.0); r.deepest = 0.5; return r; }(), 100, 0.99, 0.002f},
      // Even 99 cells of 2 D / v fall short of the outlet: the characteristic method.
      {request(3.0, 0.123456789, 1e-3, 1e-5, 100.0, 11), 100, 3.0, NAN},
      // Without flow only the ten steps bound dt.
      {request(1.0, 0.0, 0.01, 0.0, 5.0), 51, 1.0, 0.5f},
  };
  for (const Case& c : cases) {
    std::string text;
    RunGrid grid;
    ASSERT_EQ(format_diagnostic(run_parameter_file(c.request, text, &grid)), "");
    const std::vector<float> v = values_read(text);
    const bool characteristic = std::isnan(c.dt);
    ASSERT_EQ(v.size(), characteristic ? 11u : 13u) << text;
    EXPECT_EQ(v[0], 0.7f);
    EXPECT_EQ(v[1], 0.1f);
    EXPECT_EQ(v[2], static_cast<float>(c.points)) << text;
    EXPECT_NEAR(grid.length, c.column, 1e-12) << text;
    EXPECT_EQ(v[4], static_cast<float>(c.request.finish_time));
    EXPECT_EQ(v[5], static_cast<float>(c.request.values.k));
    EXPECT_EQ(v[6], static_cast<float>(c.request.values.D / (grid.length * grid.length))) << text;
    EXPECT_EQ(v[7], characteristic ? 2.0f : 1.0f);
    const float dx = static_cast<float>(1.0 / (c.points - 1));
    const double velocity = c.request.values.v / grid.length;
    if (characteristic) {
      EXPECT_NEAR(double{dx} / double{v[3]} / velocity, 1.0, 1e-6) << text;
      EXPECT_EQ(grid.method_code, 2);
    } else {
      EXPECT_EQ(v[3], c.dt) << text;
      EXPECT_EQ(v[8], static_cast<float>(velocity)) << text;
      EXPECT_EQ(v[9], 0.5f);
      EXPECT_LE(static_cast<float>(double{v[8]} * double{v[3]} / double{dx}), 0.25f) << text;
      EXPECT_LE(grid.grid_peclet, 2.0f) << text;
    }
    const float print = v[characteristic ? 8 : 10];
    EXPECT_EQ(print, v[characteristic ? 9 : 11]);
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1, 1), "n");
    const double steps_per_block = double{print} / double{v[3]};
    EXPECT_NEAR(steps_per_block, std::round(steps_per_block), 1e-5 * steps_per_block) << text;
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

// ade1d runs the equilibrium equation with a concentration inlet held at one value: R as
// v / R, D / R and k / R; a history of one level from t = 0 as a step of that level; either
// observation. Everything else is refused with the reason.
TEST(RunFile, RunsTheRetardedEquilibriumModelAndRefusesTheOthers) {
  struct Case {
    std::string what;
    std::function<void(FitSetup&)> change;
    std::string refusal;
  };
  const std::string equation = "ade1d solves the equilibrium equation with a concentration inlet and a constant inlet value: ";
  const std::vector<Case> cases = {
      {"R", [](FitSetup& s) { s.fitted[static_cast<std::size_t>(Parameter::R)] = true; }, ""},
      {"flux-averaged", [](FitSetup& s) { s.model.observed = ObservedConcentration::flux_averaged; }, ""},
      {"one level from 0", [](FitSetup& s) { s.model.history = {{0.0, 2.0}}; }, ""},
      {"nonequilibrium", [](FitSetup& s) { s.model.kind = TransportModel::nonequilibrium; },
       equation + "the nonequilibrium model cannot be run; leave out --params-out"},
      {"a flux inlet", [](FitSetup& s) { s.model.inlet_type = InletType::flux; },
       equation + "a flux inlet cannot be run; leave out --params-out"},
      {"two pulses", [](FitSetup& s) { s.model.history = {{0, 1}, {1, 0}, {2, 1}, {3, 0}}; },
       equation + "an inlet history other than a step from t = 0 cannot be run; leave out --params-out"},
      {"a later step", [](FitSetup& s) { s.model.history = {{0.5, 1.0}}; },
       equation + "an inlet history other than a step from t = 0 cannot be run; leave out --params-out"},
  };
  for (const Case& c : cases) {
    FitSetup s;
    c.change(s);
    EXPECT_EQ(run_file_refusal(s), c.refusal) << c.what;
  }

  RunFileRequest r = request(30.0, 12.0, 3.6, 0.4, 6.0);
  r.values.R = 2.0;
  r.model.history = {{0.0, 0.5}};
  r.model.observed = ObservedConcentration::flux_averaged;
  std::string text;
  RunGrid grid;
  ASSERT_EQ(format_diagnostic(run_parameter_file(r, text, &grid)), "");
  const std::vector<float> v = values_read(text);
  const double column = grid.length;
  EXPECT_EQ(v[0], 0.35f);
  EXPECT_EQ(v[5], 0.2f);
  EXPECT_EQ(v[6], static_cast<float>(1.8 / (column * column)));
  EXPECT_EQ(v[8], static_cast<float>(6.0 / column));
  for (const char* note : {" reaction rate constant k / R\n", " D / (R L^2)\n", " v / (R L)\n"}) {
    EXPECT_NE(text.find(note), std::string::npos) << note << text;
  }
  // The grid Peclet number is R's to neither side; the Courant number is of v / R.
  EXPECT_NEAR(grid.grid_peclet, 12.0 * (column / (grid.points - 1)) / 3.6, 1e-5);
  EXPECT_NE(grid.summary.find("; ade1d shows resident concentrations, which differ from the flux-averaged ones"),
            std::string::npos)
      << grid.summary;
}

}  // namespace

}  // namespace ade1d
