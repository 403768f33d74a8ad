// The built ade1d and ade1d-plot run as programs, on real files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plot/plot_testing.h"

namespace {

namespace fs = std::filesystem;

int count_lines(const std::string& text) {
  int n = 0;
  for (const char c : text) n += c == '\n';
  return n;
}

// A folder holding a copy of the example's input and output files.
std::string folder_with(const std::string& name) {
  const std::string folder = make_temp_dir();
  std::ofstream(folder + "/run.in", std::ios::binary) << example_file(name + ".in");
  std::ofstream(folder + "/run.out", std::ios::binary) << example_file(name + ".out");
  return folder;
}

TEST(PlotProgram, ExampleOutputsAreWhatAde1dWritesToday) {
  const std::string folder = make_temp_dir();
  const std::string script = std::string(ADE1D_SOURCE_DIR) + "/examples/make_outputs.sh";
  ASSERT_EQ(std::system(("sh '" + script + "' '" + ADE1D_BINARY + "' '" + folder + "'").c_str()), 0);
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(std::string(ADE1D_SOURCE_DIR) + "/examples")) {
    if (entry.path().extension() != ".in") continue;
    const std::string name = entry.path().stem().string();
    EXPECT_EQ(read_file(folder + "/" + name + ".out"), example_file(name + ".out")) << name;
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

TEST(PlotProgram, WritesFiguresRowsAndTheTable) {
  const std::string folder = folder_with("decay");
  const RunResult run = run_plot(folder, {"run.out", "-o", "fig.svg", "--params", "run.in", "--csv", "rows.csv", "--at", "0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(xml_problem(read_file(folder + "/fig.svg")), "");
  EXPECT_EQ(xml_problem(read_file(folder + "/fig-breakthrough.svg")), "");

  // A header, then a row per printed point (41) and block (5).
  const std::string rows = read_file(folder + "/rows.csv");
  EXPECT_EQ(count_lines(rows), 1 + 41 * 5);
  EXPECT_EQ(rows.substr(0, rows.find('\n')), "step,time,x,printed,exact,difference");
  EXPECT_NE(rows.find("\n50,0.5,0,1,1,0\n"), std::string::npos);  // the inlet at step 50, time exact

  // A header, a line per block, the three numbers; no warning for this run.
  EXPECT_EQ(count_lines(run.out), 1 + 5 + 3) << run.out;
  EXPECT_NE(run.out.find("\n     200               2 "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;

  // The figure's name defaults to the output file's with .svg.
  ASSERT_EQ(run_plot(folder, {"run.out"}).status, 0);
  EXPECT_EQ(xml_problem(read_file(folder + "/run.svg")), "");
}

TEST(PlotProgram, WarnsOfTheUnstableExample) {
  const std::string folder = folder_with("unstable_explicit");
  const RunResult run = run_plot(folder, {"run.out", "--params", "run.in"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("warning: with theta = 0 the scheme is unstable"), std::string::npos) << run.out;
}

TEST(PlotProgram, RefusesInputWithStatusTwoAndWritesNothing) {
  struct Case {
    std::string what;
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a missing file", {"missing.out", "-o", "fig.svg"}, "missing.out: cannot be read"},
      {"a damaged file", {"damaged.out", "-o", "fig.svg"}, "damaged.out, line 32: not an output file of ade1d"},
      {"a parameter file instead", {"run.in", "-o", "fig.svg"}, "run.in, line 1: not an output file of ade1d"},
      {"another run's parameters", {"run.out", "-o", "fig.svg", "--params", "other.in"},
       "run.out, line 2: not the output of other.in"},
      {"an output file as parameters", {"run.out", "-o", "fig.svg", "--params", "run.out"}, "run.out, line 1: not an input"},
      {"rows without parameters", {"run.out", "-o", "fig.svg", "--csv", "rows.csv"}, "--csv needs --params"},
      {"a distance off the column", {"run.out", "-o", "fig.svg", "--at", "1.5"}, "--at needs a distance"},
      {"an unknown option", {"run.out", "-o", "fig.svg", "--colour"}, "unknown option --colour"},
      {"no file", {"-o", "fig.svg"}, "no output file"},
  };
  const std::string folder = folder_with("sharp_front_cn");
  std::string damaged = example_file("sharp_front_cn.out");
  damaged.replace(damaged.find(" Time=  .200"), 6, " Tine=");
  std::ofstream(folder + "/damaged.out", std::ios::binary) << damaged;
  std::ofstream(folder + "/other.in", std::ios::binary) << example_file("decay.in");
  for (const Case& c : cases) {
    const RunResult run = run_plot(folder, c.arguments);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(count_lines(run.err) > 1, run.err.find("usage:") != std::string::npos) << c.what << ": " << run.err;
    EXPECT_FALSE(fs::exists(folder + "/fig.svg")) << c.what;
    EXPECT_FALSE(fs::exists(folder + "/rows.csv")) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
  }
  const RunResult help = run_plot(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: ade1d-plot RUN.out", 0), 0u) << help.out;
}

}  // namespace
