// The built ade1d-fit run as a program on real files in a temporary folder, and the
// parameter file it writes run by the built ade1d.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "cli/program_output.h"
#include "figure/xml_testing.h"
#include "fit/fit_testing.h"
#include "io/free_input.h"

namespace ade1d {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string folder_with_example() {
  const std::string folder = make_temp_dir();
  write_file(folder + "/obs.csv", fit_example_file("fit_breakthrough.csv"));
  return folder;
}

// The value on each line of a parameter file, as ade1d reads it.
std::vector<float> file_values(const std::string& text) {
  std::vector<float> values;
  for (std::size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1) {
    const FreeValue v = parse_free_real(text.substr(pos, end - pos));
    values.push_back(v.outcome == FreeValue::Outcome::value ? v.real : NAN);
  }
  return values;
}

TEST(FitProgram, TheBundledDataAreTheModelWithSeededNoise) {
  EXPECT_EQ(fit_example_file("fit_breakthrough.csv"), breakthrough_example_text());
}

TEST(FitProgram, FitsTheBundledExampleAndWritesEveryOutput) {
  const std::string folder = folder_with_example();
  const RunResult run = run_fit(folder, {"obs.csv", "--length", "30", "--table", "--json", "r.json", "-o", "f.svg",
                                         "--params-out", "run.in"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("ade1d-fit: obs.csv, 60 observations at x = 30\n", 0), 0u) << run.out;
  // Where the iteration started, read off the data, then how it ended.
  const std::size_t start = run.out.find("\nstart: v = 12.");
  ASSERT_NE(start, std::string::npos) << run.out;
  const std::string start_line = run.out.substr(start + 1, run.out.find('\n', start + 1) - start - 1);
  EXPECT_NE(start_line.find(" from the data, D = 3."), std::string::npos) << start_line;
  EXPECT_EQ(start_line.substr(start_line.size() - 14), " from the data") << start_line;
  EXPECT_EQ(run.out.substr(start + start_line.size() + 1, 17), "\nconverged after ") << run.out;
  // The table: a header and a row per observation, after an empty line.
  const std::string rows = run.out.substr(run.out.find("\n\n           t"));
  EXPECT_EQ(count(rows, "\n"), 3 + 60 + 1) << rows;  // and the line on the run's grid
  EXPECT_NE(rows.find("\n         0.1           30       0.0148"), std::string::npos) << rows;

  const json r = json::parse(read_file(folder + "/r.json"));
  for (const auto& [name, truth] : {std::pair{"v", 12.0}, std::pair{"D", 3.6}}) {
    const json& p = r["parameters"][name];
    EXPECT_TRUE(p["fitted"].get<bool>()) << name;
    EXPECT_LT(p["ci95"][0].get<double>(), truth) << name;
    EXPECT_GT(p["ci95"][1].get<double>(), truth) << name;
    EXPECT_NEAR(p["t_value"].get<double>() * p["std_error"].get<double>(), p["estimate"].get<double>(), 1e-9) << name;
  }
  for (const char* name : {"k", "inlet", "initial"}) {
    EXPECT_FALSE(r["parameters"][name]["fitted"].get<bool>()) << name;
    EXPECT_TRUE(r["parameters"][name]["std_error"].is_null() && r["parameters"][name]["ci95"].is_null()) << name;
  }
  EXPECT_EQ(r["parameters"]["inlet"]["estimate"], 1.0);
  EXPECT_TRUE(r["parameters"]["pulse"].is_null());
  EXPECT_EQ(r["correlation"]["names"], json({"v", "D"}));
  const json& m = r["correlation"]["matrix"];
  EXPECT_EQ(m[0][0], 1.0);
  EXPECT_EQ(m[0][1], m[1][0]);
  EXPECT_LT(std::fabs(m[0][1].get<double>()), 1.0);
  EXPECT_EQ(r["n"], 60);
  EXPECT_GT(r["r2"].get<double>(), 0.999);
  EXPECT_NEAR(r["rmse"].get<double>(), std::sqrt(r["ssq"].get<double>() / 60.0), 1e-15);
  EXPECT_TRUE(r["converged"].get<bool>() && r["identifiable"].get<bool>());
  EXPECT_GT(r["iterations"].get<int>(), 0);
  EXPECT_EQ(r["model"], json::parse(R"({"kind": "equilibrium", "inlet_type": "concentration", "observed": "resident",
                                         "inlet": "step", "inlet_history": [{"time": 0, "level": 1}],
                                         "k2_follows_k": null, "length": 30, "semi_infinite": false, "depths": [30]})"));
  EXPECT_EQ(r["dimensionless"]["length"], 30.0);
  EXPECT_NEAR(r["dimensionless"]["P"]["estimate"].get<double>(),
              r["parameters"]["v"]["estimate"].get<double>() * 30.0 / r["parameters"]["D"]["estimate"].get<double>(), 1e-9);
  for (const char* name : {"R", "beta", "omega", "mu1", "mu2"}) EXPECT_TRUE(r["dimensionless"][name].is_null()) << name;

  const std::string svg = read_file(folder + "/f.svg");
  EXPECT_EQ(xml_problem(svg), "");
  EXPECT_EQ(count(svg, "<circle"), 2 * 60);  // the measurements, and their residuals under the plot
  EXPECT_EQ(count(svg, "<path class=\"fitted\""), 1);

  // The parameter file is the bundled one, and holds the fitted values on the unit column.
  const std::string params = read_file(folder + "/run.in");
  EXPECT_EQ(params, fit_example_file("fit_run.in"));
  const std::vector<float> values = file_values(params);
  ASSERT_EQ(values.size(), 13u);
  EXPECT_EQ(values[6], static_cast<float>(r["parameters"]["D"]["estimate"].get<double>() / 900.0));
  EXPECT_EQ(values[8], static_cast<float>(r["parameters"]["v"]["estimate"].get<double>() / 30.0));
}

// Each printed block of an output file of ade1d: its time and the value at grid point
// `point` (from 1), the values read as ade1d writes them (".55940E-01").
std::vector<std::pair<double, double>> printed_at(const std::string& out, int point) {
  std::vector<std::pair<double, double>> blocks;
  for (std::size_t at = out.find(" Time="); at != std::string::npos; at = out.find(" Time=", at + 1)) {
    const double t = std::strtod(out.c_str() + at + 6, nullptr);
    std::size_t pos = out.find("\r\n\r\n", at) + 4;
    char* end = nullptr;
    double value = NAN;
    for (int i = 0; i < point; ++i) {
      value = std::strtod(out.c_str() + pos, &end);
      pos = static_cast<std::size_t>(end - out.c_str());
    }
    blocks.emplace_back(t, value);
  }
  return blocks;
}

// The round trip: noise-free breakthrough curves at xd / 2 and xd, fitted (v, D from the
// automatic start), written with --params-out and run by the built ade1d-run; at xd the
// run follows the exact solution in every printed block. The table is of the grid each
// case gets (xd on a grid point in each): the column given where 100 points bring the
// grid Peclet number v dx / D to 1, else the column cut to 99 cells of D / v, else kept or
// cut at 2, else the characteristic method. Tolerances: Crank-Nicolson at a grid Peclet
// number of 2 or less and a Courant number of 0.25 or less keeps the front within about
// 0.01 of the inlet (0.0097 the worst here; the grid Peclet number 9.6 the file used to
// have missed by 0.12), so 0.015; the characteristic method at grid Peclet 3, read at the
// outlet, within 0.043, so 0.05.
TEST(FitProgram, TheParameterFileRunsCloseToTheExactSolutionAtTheDeepestObservation) {
  struct Case {
    double v, D, length, xd;
    bool semi_infinite;
    int point;          // the grid point of xd, of 100
    double grid_peclet;  // the most it may be
    int method;
    double tolerance;
  };
  const std::vector<Case> cases = {
      // The column kept, at grid Peclet 1 or below.
      {12.0, 3.6, 30.0, 30.0, false, 100, 2.0, 1, 0.015},  // 1.01: 99 cells of D / v are 29.7
      {1.0, 0.5, 30.0, 20.0, false, 67, 1.0, 1, 0.015},
      // Cut past xd: 99 cells of D / v.
      {1.0, 0.1, 30.0, 5.0, false, 51, 1.0, 1, 0.015},
      {1.0, 0.1, 10.0, 5.0, true, 51, 1.0, 1, 0.015},
      // Cut at 99 cells of 2 D / v.
      {1.0, 0.1, 30.0, 15.0, false, 76, 2.0, 1, 0.015},
      // Beyond 99 cells of 2 D / v: the characteristic method.
      {1.0, 0.1, 30.0, 30.0, false, 100, INFINITY, 2, 0.05},
  };
  for (const Case& c : cases) {
    const std::string what = "v " + std::to_string(c.v) + ", D " + std::to_string(c.D) + ", xd " + std::to_string(c.xd);
    const std::string folder = make_temp_dir();
    const ColumnModel model{.length = c.length, .semi_infinite = c.semi_infinite, .pulse = false};
    const ModelParameters truth = model_values(c.v, c.D);
    const double finish = 2.0 * c.xd / c.v;
    const Observations o = model_observations(model, truth, even_times(40, finish), {c.xd / 2, c.xd});
    std::string data = "t x c\n";
    for (std::size_t i = 0; i < o.t.size(); ++i) {
      data += std::to_string(o.t[i]) + " " + std::to_string(o.x[i]) + " " + std::to_string(o.c[i]) + "\n";
    }
    write_file(folder + "/obs.csv", data);
    std::vector<std::string> arguments = {"obs.csv", "--length", std::to_string(c.length), "--params-out", "run.in"};
    if (c.semi_infinite) arguments.push_back("--semi-infinite");
    const RunResult fit = run_fit(folder, arguments);
    ASSERT_EQ(fit.status, 0) << what << fit.err << fit.out;
    const std::vector<float> values = file_values(read_file(folder + "/run.in"));
    ASSERT_GE(values.size(), 11u) << what;
    EXPECT_EQ(values[2], 100.0f) << what;
    EXPECT_EQ(values[7], static_cast<float>(c.method)) << what;
    // The report's line on the grid: the run's column and the point of xd on it.
    const std::size_t at = fit.out.find("run: run.in has 100 points over a column of ");
    ASSERT_NE(at, std::string::npos) << fit.out;
    const double column = std::strtod(fit.out.c_str() + at + 44, nullptr);
    EXPECT_NE(fit.out.find("at point " + std::to_string(c.point) + ")", at), std::string::npos) << what << fit.out;
    EXPECT_NEAR((c.point - 1) * column / 99, c.xd, 1e-5 * c.xd) << what << ": xd on a grid point";
    EXPECT_NEAR(double{values[6]} * column * column, c.D, 1e-4 * c.D) << what << ": D / L^2 for that column";
    if (c.method == 1) {
      EXPECT_LE(double{values[8]} / 99 / double{values[6]}, c.grid_peclet + 1e-6) << what;
    }

    const RunResult run = run_ade1d_run({.args = {"run.in"}, .cwd = folder});
    ASSERT_EQ(run.status, 0) << what << run.err;
    const std::string out = read_file(folder + "/run.out");
    const std::string last = "\r\n  Stopping for final time\r\n";
    EXPECT_EQ(out.substr(out.size() - last.size()), last) << what;
    const auto blocks = printed_at(out, c.point);
    ASSERT_GE(blocks.size(), 10u) << what;
    double worst = 0.0;
    for (const auto& [t, value] : blocks) worst = std::max(worst, std::fabs(value - model_concentration(model, truth, c.xd, t)));
    EXPECT_LE(worst, c.tolerance) << what;
  }
}

// A lag in the report and the JSON: fitted, with its error and intervals around the true
// 0.25; given, "fixed" and the model shifted by it (v and D as the truth).
TEST(FitProgram, ReportsAFittedOrGivenLagLikeTheOtherParameters) {
  const std::string folder = make_temp_dir();
  ModelParameters truth = model_values(12.0, 3.6);
  truth.lag = 0.25;
  const Observations o = model_observations({30.0, false, false}, truth, even_times(60, 6.0), {15.0, 30.0}, 0.01, 3);
  std::string data = "t x c\n";
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    data += std::to_string(o.t[i]) + " " + std::to_string(o.x[i]) + " " + std::to_string(o.c[i]) + "\n";
  }
  write_file(folder + "/obs.csv", data);
  const RunResult fitted = run_fit(folder, {"obs.csv", "--length", "30", "--fit", "v,D,lag", "--json", "r.json"});
  ASSERT_EQ(fitted.status, 0) << fitted.err << fitted.out;
  EXPECT_NE(fitted.out.find("; the data's t is the model's t + lag\n"), std::string::npos) << fitted.out;
  EXPECT_NE(fitted.out.find(", lag = 0 (none assumed)\n"), std::string::npos) << fitted.out;
  const json lag = json::parse(read_file(folder + "/r.json"))["parameters"]["lag"];
  EXPECT_TRUE(lag["fitted"].get<bool>());
  EXPECT_GT(lag["std_error"].get<double>(), 0.0);
  for (const char* interval : {"ci95", "ci95_profile"}) {
    EXPECT_LE(lag[interval][0].get<double>(), 0.25) << interval;
    EXPECT_GE(lag[interval][1].get<double>(), 0.25) << interval;
  }
  const RunResult given = run_fit(folder, {"obs.csv", "--length", "30", "--lag", "0.25", "--json", "g.json"});
  ASSERT_EQ(given.status, 0) << given.err << given.out;
  EXPECT_NE(given.out.find("\nlag                0.25        fixed"), std::string::npos) << given.out;
  const json g = json::parse(read_file(folder + "/g.json"))["parameters"];
  EXPECT_FALSE(g["lag"]["fitted"].get<bool>());
  EXPECT_NEAR(g["v"]["estimate"].get<double>(), 12.0, 0.1);
  EXPECT_NEAR(g["D"]["estimate"].get<double>(), 3.6, 0.2);
  // Without a lag the JSON has none.
  const RunResult none = run_fit(folder, {"obs.csv", "--length", "30", "--json", "n.json"});
  EXPECT_TRUE(json::parse(read_file(folder + "/n.json"))["parameters"]["lag"].is_null());
}

TEST(FitProgram, RefusesWithStatusTwoAndWritesNothing) {
  struct Case {
    std::string what;
    std::string data;
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::string good = "t, c\n1, 0\n2, 0.5\n3, 1\n";
  const std::vector<Case> cases = {
      {"a bad number", "t, c\n1, 0.5\n2, abc\n", {"obs.csv", "--x", "1"}, "obs.csv:3: \"abc\" is not a number"},
      {"two columns without a position", good, {"obs.csv"},
       "obs.csv:1: the data has no column x and no position was given for it: give --x X, or --length L"},
      {"a decimal comma between tabs", "1\t0,01\n", {"obs.csv", "--x", "1"},
       "obs.csv:1: blanks and commas both separate fields here: is a comma between digits a decimal comma?"},
      {"--x for no file", good, {"obs.csv@1", "--x", "1"},
       "obs.csv: --x placed no data: each file has a column x or its own @X"},
      {"@X beside a column x", "1 0.5 0\n2 0.5 1\n3 1 1\n", {"obs.csv@1"}, "obs.csv: the data has a column x; @X"},
      {"units that disagree", "t [min], c\n1, 0\n2, 0.5\n3, 1\n", {"obs.csv@1", "--units", "cm,h"},
       "the data's header gives t the unit \"min\", --units the unit \"h\""},
      {"a position beyond the outlet", "1 0.5 0\n1 2 0\n", {"obs.csv"},
       "obs.csv:2: the position 2 lies beyond the outlet at 1"},
      {"no rows", "# nothing\n", {"obs.csv"}, "obs.csv: no observations"},
      {"too few rows", "t, c\n1, 0\n2, 1\n", {"obs.csv", "--length", "1"},
       "obs.csv: 2 observations cannot determine 2 fitted parameters"},
      {"--x beside a column x", "1 0.5 0\n2 0.5 1\n3 1 1\n", {"obs.csv", "--x", "1"},
       "obs.csv: --x placed no data: each file has a column x or its own @X"},
      {"a missing file", good, {"missing.csv"}, "missing.csv: cannot be read"},
      {"a name that holds control characters", good, {"mis\tsing\x1b[2J.csv"}, "mis\\x09sing\\x1b[2J.csv: cannot be read"},
      {"a folder", good, {"."}, ".: is a folder"},
      {"the figure over the data", good, {"obs.csv", "-o", "obs.csv"},
       "obs.csv: would overwrite the input file obs.csv"},
      {"two outputs in one file", good, {"obs.csv", "--json", "r.json", "-o", "./r.json"},
       "./r.json: is also the output r.json"},
      {"a usage error", good, {"obs.csv", "--D", "0"}, "ade1d-fit: --D must be above 0\nusage: ade1d-fit OBS.csv"},
      {"JSON on standard output", good, {"obs.csv", "--json", "-"}, "ade1d-fit: --json -: standard output is not"},
      {"a pulse for ade1d", good, {"obs.csv", "--pulse", "1", "--params-out", "r.in"},
       "ade1d-fit: --params-out: ade1d holds the inlet for the whole run: a pulse cannot be run; leave out --params-out"},
      {"a lag for ade1d", good, {"obs.csv", "--fit", "v,D,lag", "--params-out", "r.in"},
       "ade1d-fit: --params-out: ade1d starts its clock at the injection: a lag cannot be run"},
  };
  for (const Case& c : cases) {
    const std::string folder = make_temp_dir();
    write_file(folder + "/obs.csv", c.data);
    // Every output asked for, but for those the case names itself (an output is given once).
    std::vector<std::string> arguments;
    for (const auto& [option, file] : {std::pair{"--json", "r.json"}, {"--params-out", "run.in"}, {"-o", "fig.svg"}}) {
      if (std::find(c.arguments.begin(), c.arguments.end(), option) != c.arguments.end()) continue;
      arguments.insert(arguments.end(), {option, file});
    }
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const RunResult run = run_fit(folder, arguments);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(count(run.err, "\n") > 1, run.err.find("usage:") != std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    for (const char* output : {"run.in", "fig.svg", "r.json", "r.in"}) {
      EXPECT_FALSE(fs::exists(folder + "/" + output)) << c.what << ": " << output;
    }
    EXPECT_EQ(read_file(folder + "/obs.csv"), c.data) << c.what;
    // No temporary file is left beside the outputs either.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1) << c.what;
  }
}

// Two breakthrough curves in mg/L at 11 and 17 cm, each file as a spreadsheet writes it
// (the second with ';' and decimal commas), with a column sd: one weighted fit, its units
// in the report, the JSON and the figure.
TEST(FitProgram, FitsSeveralFilesAtTheirPositionsInTheirUnits) {
  const ColumnModel model{.length = 30.0, .semi_infinite = false, .pulse = false};
  const ModelParameters truth = model_values(2.0, 1.0, 0.0, 250.0);
  const std::string folder = make_temp_dir();
  for (const auto& [file, x, header] : {std::tuple{"a.csv", 11.0, "time [h], conc (mg/L), sd\n"},
                                        std::tuple{"b.csv", 17.0, "t_h; C (mg/L); sd\n"}}) {
    const Observations o = model_observations(model, truth, even_times(30, 20.0), {x}, 2.0, x == 11.0 ? 1 : 2);
    std::string text = header;
    for (std::size_t i = 0; i < o.t.size(); ++i) {
      char row[96];
      std::snprintf(row, sizeof row, "%.6g, %.6g, 2\n", o.t[i], o.c[i]);
      text += row;
    }
    if (std::string(file) == "b.csv") {
      for (std::size_t at = 0; (at = text.find(", ", at)) != std::string::npos;) text.replace(at, 2, "; ");
      std::replace(text.begin(), text.end(), '.', ',');
    }
    write_file(folder + "/" + file, text);
  }
  const RunResult run = run_fit(folder, {"a.csv@11", "b.csv@17", "--length", "30", "--inlet", "250", "--units",
                                         "cm,h", "--json", "r.json", "-o", "f.svg"});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_EQ(run.out.rfind("ade1d-fit: a.csv and b.csv, 60 observations at x = 11 and 17\n", 0), 0u) << run.out;
  for (const char* line : {"\nunits: L = cm, T = h, C = mg/L\n", "\nweighted least squares: each residual over",
                           " cm/h\n", " cm^2/h\n", " mg/L\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
  const json r = json::parse(read_file(folder + "/r.json"));
  EXPECT_TRUE(r["weighted"].get<bool>());
  EXPECT_EQ(r["units"], json::parse(R"({"length": "cm", "time": "h", "concentration": "mg/L"})"));
  EXPECT_EQ(r["model"]["depths"], json::parse("[11, 17]"));
  EXPECT_LT(r["parameters"]["v"]["ci95"][0].get<double>(), 2.0);
  EXPECT_GT(r["parameters"]["v"]["ci95"][1].get<double>(), 2.0);
  const std::string svg = read_file(folder + "/f.svg");
  EXPECT_EQ(xml_problem(svg), "");
  for (const char* text : {">time t [h]<", ">concentration [mg/L]<", ">x = 11 cm<", ">x = 17 cm<", "a.csv and b.csv: v = 2.0",
                           " \u00b1 0.0"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
}

// Replicates at one late time: k and the inlet value trade against each other exactly.
TEST(FitProgram, ReportsParametersTheDataCannotDetermineWithStatusOne) {
  const std::string folder = make_temp_dir();
  write_file(folder + "/obs.csv", "t, c\n5, 0.61\n5, 0.60\n5, 0.62\n5, 0.59\n");
  const RunResult run =
      run_fit(folder, {"obs.csv@1", "--fit", "k,inlet", "--v", "1", "--D", "0.05", "--json", "r.json", "-o", "f.svg",
                       "--params-out", "run.in"});
  EXPECT_EQ(run.status, 1);
  // The JSON and the figure show the failure; no parameter file hands its values to ade1d.
  EXPECT_EQ(read_file(folder + "/run.in"), "");
  EXPECT_NE(run.out.find("run: run.in is not written: the fit failed\n"), std::string::npos) << run.out;
  const std::string trouble = "not identifiable: k and inlet cannot be told apart by these data";
  EXPECT_EQ(run.err.rfind("ade1d-fit: " + trouble, 0), 0u) << run.err;
  EXPECT_NE(run.out.find("\n" + trouble), std::string::npos) << run.out;
  const json r = json::parse(read_file(folder + "/r.json"));
  EXPECT_FALSE(r["identifiable"].get<bool>());
  EXPECT_TRUE(r["parameters"]["k"]["fitted"].get<bool>());
  EXPECT_TRUE(r["parameters"]["k"]["std_error"].is_null());
  EXPECT_TRUE(r["correlation"]["matrix"].is_null());
  EXPECT_EQ(xml_problem(read_file(folder + "/f.svg")), "");
}

TEST(FitProgram, AnswersHelpAndVersionAndFailsOnAClosedOutput) {
  const std::string folder = folder_with_example();
  const RunResult help = run_fit(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: ade1d-fit OBS.csv", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const RunResult version = run_fit(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, version_line("ade1d-fit") + "\n");

  const RunResult closed =
      run_binary(ADE1D_FIT_BINARY, {.args = {"obs.csv", "--length", "30", "-o", "f.svg"}, .stdout_unread = true, .cwd = folder});
  EXPECT_EQ(closed.status, 2);
  EXPECT_NE(closed.err.find("ade1d-fit: standard output: cannot be written"), std::string::npos) << closed.err;
  EXPECT_FALSE(fs::exists(folder + "/f.svg"));
}

}  // namespace

}  // namespace ade1d

namespace ade1d {

namespace {

// The round trip of R: noise-free curves of a retarded solute (v given, D and R fitted from
// given starts), written with --params-out as v / R, D / R and k / R and run by the built
// ade1d-run, follow the model at the deepest observation in every printed block, to the
// tolerance of the round trip without R. Flux-averaged observations at the outlet of the
// finite column, where they equal the resident ones, make the same run; the report says
// what ade1d shows.
TEST(FitProgram, TheParameterFileRunsARetardedSoluteAsTheFittedModel) {
  for (const bool effluent : {false, true}) {
    const std::string what = effluent ? "flux-averaged at the outlet" : "resident at two depths";
    ColumnModel model{.length = 30.0, .semi_infinite = false, .pulse = false};
    if (effluent) model.observed = ObservedConcentration::flux_averaged;
    ModelParameters truth = model_values(12.0, 3.6, 0.05);
    truth.R = 2.5;
    const std::vector<double> depths = effluent ? std::vector<double>{30.0} : std::vector<double>{15.0, 30.0};
    const Observations o = model_observations(model, truth, even_times(40, 12.5), depths);
    std::string data = "t x c\n";
    for (std::size_t i = 0; i < o.t.size(); ++i) {
      char row[96];
      std::snprintf(row, sizeof row, "%.17g %.17g %.17g\n", o.t[i], o.x[i], o.c[i]);
      data += row;
    }
    const std::string folder = make_temp_dir();
    write_file(folder + "/obs.csv", data);
    std::vector<std::string> arguments = {"obs.csv", "--length", "30", "--v", "12", "--k", "0.05", "--fit", "D,R",
                                          "--D", "3", "--R", "2", "--json", "r.json", "--params-out", "run.in"};
    if (effluent) arguments.insert(arguments.end(), {"--observed", "flux"});
    const RunResult fit = run_fit(folder, arguments);
    ASSERT_EQ(fit.status, 0) << what << fit.err << fit.out;
    const json r = json::parse(read_file(folder + "/r.json"));
    EXPECT_NEAR(r["parameters"]["R"]["estimate"].get<double>(), 2.5, 1e-6) << what;
    EXPECT_EQ(fit.out.find("ade1d shows resident concentrations") != std::string::npos, effluent) << what << fit.out;
    const std::vector<float> values = file_values(read_file(folder + "/run.in"));
    ASSERT_EQ(values.size(), 13u) << what;
    EXPECT_EQ(values[5], static_cast<float>(r["parameters"]["k"]["estimate"].get<double>() / 2.5f)) << what;

    const RunResult run = run_ade1d_run({.args = {"run.in"}, .cwd = folder});
    ASSERT_EQ(run.status, 0) << what << run.err;
    const auto blocks = printed_at(read_file(folder + "/run.out"), 100);
    ASSERT_GE(blocks.size(), 10u) << what;
    double worst = 0.0;
    for (const auto& [t, value] : blocks) worst = std::max(worst, std::fabs(value - model_concentration(model, truth, 30.0, t)));
    EXPECT_LE(worst, 0.015) << what;
  }
}

// The models ade1d cannot run are refused before anything is fitted or written.
TEST(FitProgram, RefusesAParameterFileForModelsAde1dCannotRun) {
  const std::string good = "t, c\n1, 0\n2, 0.5\n3, 1\n";
  const std::string equation = "ade1d-fit: --params-out: ade1d solves the equilibrium equation with a concentration "
                               "inlet and a constant inlet value: ";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--inlet-type", "flux", "--v", "1"}, equation + "a flux inlet cannot be run; leave out --params-out\n"},
      {{"--model", "nonequilibrium", "--beta", "0.5", "--alpha", "1", "--v", "1"},
       equation + "the nonequilibrium model cannot be run; leave out --params-out\n"},
      {{"--inlet-history", "0:1,1:0,2:1"},
       equation + "an inlet history other than a step from t = 0 cannot be run; leave out --params-out\n"},
  };
  for (const auto& [options, message] : cases) {
    const std::string folder = make_temp_dir();
    write_file(folder + "/obs.csv", good);
    std::vector<std::string> arguments = {"obs.csv", "--length", "3", "--params-out", "run.in", "--json", "r.json"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const RunResult run = run_fit(folder, arguments);
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_EQ(run.err, message);
    EXPECT_FALSE(fs::exists(folder + "/run.in") || fs::exists(folder + "/r.json")) << message;
  }
}

}  // namespace

}  // namespace ade1d

namespace ade1d {

namespace {

// examples/fit_pore_volumes.csv: the effluent of a retarded solute in pore volumes, the
// time T = v t / L and the position 1 on the reduced column, from the model with a flux
// inlet, flux-averaged concentrations, P = 25 (D = 1 / P) and R = 2, plus seeded noise.
std::string pore_volume_example_text() {
  ColumnModel column{.length = 1.0, .semi_infinite = false, .pulse = false};
  column.inlet_type = InletType::flux;
  column.observed = ObservedConcentration::flux_averaged;
  ModelParameters truth = model_values(1.0, 1.0 / 25.0);
  truth.R = 2.0;
  const Observations o = model_observations(column, truth, even_times(40, 4.0), {1.0}, 0.01, 2025);
  const std::string text =
      "# The effluent of a sorbing solute in pore volumes: T = v t / L and the concentration c\n"
      "# relative to the inlet's, at the outlet. Made from the model with a flux inlet and\n"
      "# flux-averaged concentrations, P = v L / D = 25 and R = 2, plus Gaussian noise of standard\n"
      "# deviation 0.01 (the Mersenne Twister of the GNU Scientific Library, seed 2025).\n"
      "T, c\n";
  return two_column_text(text, o);
}

// The README's fit of data in pore volumes: v = 1 and x = 1 make D = 1 / P, and the report's
// P and R hold the truth in their intervals.
// An equilibrium fit of a nonequilibrium effluent (early front, long tail) misses the
// curve's shape, and the report names the model the data may need.
TEST(FitProgram, NamesTheModelACurveMayNeedWhereTheFitMissesIt) {
  ColumnModel model{.length = 50.0, .semi_infinite = false, .pulse = false};
  model.kind = TransportModel::nonequilibrium;
  model.inlet_type = InletType::flux;
  model.observed = ObservedConcentration::flux_averaged;
  ModelParameters truth = model_values(5.0, 2.0);
  truth.R = 1.8;
  truth.beta = 0.6;
  truth.alpha = 0.05;
  const Observations o = model_observations(model, truth, even_times(50, 50.0), {50.0}, 0.01, 7);
  const std::string folder = make_temp_dir();
  write_file(folder + "/ne.csv", two_column_text("t, c\n", o));
  const std::vector<std::string> equilibrium = {"ne.csv", "--length", "50", "--inlet-type", "flux", "--observed",
                                                "flux", "--v", "5", "--fit", "D,R"};
  const RunResult missed = run_fit(folder, equilibrium);
  EXPECT_NE(missed.out.find("the model misses the curve's shape\n"
                            "  the data may need another model: an early front with a long tail (--model "
                            "nonequilibrium)\n"),
            std::string::npos)
      << missed.out;
  std::vector<std::string> nonequilibrium = equilibrium;
  nonequilibrium.back() = "D,beta,alpha";
  nonequilibrium.insert(nonequilibrium.end(), {"--R", "1.8", "--model", "nonequilibrium"});
  const RunResult fitted = run_fit(folder, nonequilibrium);
  EXPECT_EQ(fitted.status, 0) << fitted.out << fitted.err;
  EXPECT_EQ(fitted.out.find("misses"), std::string::npos) << fitted.out;
}

TEST(FitProgram, FitsDataInPoreVolumes) {
  EXPECT_EQ(fit_example_file("fit_pore_volumes.csv"), pore_volume_example_text());
  const std::string folder = make_temp_dir();
  write_file(folder + "/pv.csv", pore_volume_example_text());
  const RunResult run = run_fit(folder, {"pv.csv", "--x", "1", "--v", "1", "--fit", "D,R", "--inlet-type", "flux",
                                         "--observed", "flux", "--json", "r.json"});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const json r = json::parse(read_file(folder + "/r.json"));
  const double D = r["parameters"]["D"]["estimate"].get<double>();
  const json& P = r["dimensionless"]["P"];
  EXPECT_NEAR(P["estimate"].get<double>(), 1.0 / D, 1e-12 / D);
  EXPECT_NEAR(P["std_error"].get<double>(), r["parameters"]["D"]["std_error"].get<double>() / (D * D), 1e-9 / D);
  EXPECT_LT(std::fabs(P["estimate"].get<double>() - 25.0), 2.0 * P["std_error"].get<double>());
  const json& R = r["parameters"]["R"];
  EXPECT_LT(R["ci95"][0].get<double>(), 2.0);
  EXPECT_GT(R["ci95"][1].get<double>(), 2.0);
}

}  // namespace

}  // namespace ade1d

namespace ade1d {

namespace {

// A nonequilibrium fit of two pulses in the effluent: the JSON names the model and its
// history, and omega = alpha L / v carries alpha's error (v given) into the numbers.
TEST(FitProgram, DescribesANonequilibriumFitOfAnInletHistory) {
  ColumnModel model{.length = 1.0, .semi_infinite = false, .pulse = false};
  model.kind = TransportModel::nonequilibrium;
  model.inlet_type = InletType::flux;
  model.observed = ObservedConcentration::flux_averaged;
  model.history = {{0.0, 1.0}, {0.5, 0.0}, {3.0, 1.0}, {3.5, 0.0}};
  ModelParameters truth = model_values(1.0, 0.05, 0.01);
  truth.R = 2.0;
  truth.beta = 0.5;
  truth.alpha = 0.5;
  const Observations o = model_observations(model, truth, even_times(60, 9.0), {1.0});
  std::string data = "t c\n";
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "%.17g %.17g\n", o.t[i], o.c[i]);
    data += row;
  }
  const std::string folder = make_temp_dir();
  write_file(folder + "/obs.csv", data);
  const RunResult run = run_fit(folder, {"obs.csv", "--length", "1", "--model", "nonequilibrium", "--inlet-type", "flux",
                                         "--observed", "flux", "--inlet-history", "0:1,0.5:0,3:1,3.5:0", "--v", "1",
                                         "--R", "2", "--k", "0.01", "--fit", "D,beta,alpha", "--D", "0.04", "--beta", "0.6",
                                         "--alpha", "0.7", "--json", "r.json"});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("; inlet history: 1 from t = 0, 0 from t = 0.5, 1 from t = 3 and 0 from t = 3.5 (times"),
            std::string::npos)
      << run.out;
  const json r = json::parse(read_file(folder + "/r.json"));
  EXPECT_EQ(r["model"]["kind"], "nonequilibrium");
  EXPECT_EQ(r["model"]["inlet_type"], "flux");
  EXPECT_EQ(r["model"]["observed"], "flux");
  EXPECT_EQ(r["model"]["inlet"], "history");
  EXPECT_EQ(r["model"]["inlet_history"], json::parse(R"([{"time": 0, "level": 1}, {"time": 0.5, "level": 0},
                                                          {"time": 3, "level": 1}, {"time": 3.5, "level": 0}])"));
  EXPECT_TRUE(r["model"]["k2_follows_k"].get<bool>());
  const json& p = r["parameters"];
  for (const auto& [name, value] : {std::pair{"D", 0.05}, std::pair{"beta", 0.5}, std::pair{"alpha", 0.5}}) {
    EXPECT_NEAR(p[name]["estimate"].get<double>(), value, 1e-6) << name;
  }
  EXPECT_FALSE(p["R"]["fitted"].get<bool>());
  EXPECT_EQ(p["k2"]["estimate"], 0.01);  // tied to k
  const json& d = r["dimensionless"];
  EXPECT_DOUBLE_EQ(d["omega"]["estimate"].get<double>(), p["alpha"]["estimate"].get<double>());
  EXPECT_DOUBLE_EQ(d["omega"]["std_error"].get<double>(), p["alpha"]["std_error"].get<double>());
  EXPECT_DOUBLE_EQ(d["beta"]["std_error"].get<double>(), p["beta"]["std_error"].get<double>());
  EXPECT_TRUE(d["R"]["fixed"].get<bool>());
  EXPECT_EQ(d["mu2"], d["mu1"]);
  EXPECT_DOUBLE_EQ(d["mu1"]["estimate"].get<double>(), 0.01);
}

}  // namespace

}  // namespace ade1d
