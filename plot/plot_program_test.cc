// The built ade1d and ade1d-plot run as programs, on real files in a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "plot/plot_testing.h"

namespace ade1d {

namespace {

namespace fs = std::filesystem;

// The search resumes one character after each match, so overlapping matches would count as well.
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Counts the newlines, so a last line without one is not counted.
int count_lines(const std::string& text) {
  int n = 0;
  for (const char c : text) n += c == '\n';
  return n;
}

// A folder holding a copy of the example's input and output files.
std::string folder_with(const std::string& name) {
  // Each stream is a temporary that closes at the end of its statement, so the files are whole
  // before a program reads them. Binary mode keeps the bytes as they are in the examples.
  const std::string folder = make_temp_dir();
  std::ofstream(folder + "/run.in", std::ios::binary) << example_file(name + ".in");
  std::ofstream(folder + "/run.out", std::ios::binary) << example_file(name + ".out");
  return folder;
}

TEST(PlotProgram, ExampleOutputsAreWhatAde1dWritesToday) {
  const std::string folder = make_temp_dir();
  const std::string script = std::string(ADE1D_SOURCE_DIR) + "/examples/make_outputs.sh";
  // The paths are in single quotes for the shell, so folders with blanks in their names work. The
  // script writes into the temporary folder, and the stored examples stay untouched.
  ASSERT_EQ(std::system(("sh '" + script + "' '" + ADE1D_BINARY + "' '" + folder + "'").c_str()), 0);
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(std::string(ADE1D_SOURCE_DIR) + "/examples")) {
    // The input files drive the comparison: each .in must have a stored .out of the same name,
    // equal byte for byte to the new one.
    if (entry.path().extension() != ".in") continue;
    const std::string name = entry.path().stem().string();
    EXPECT_EQ(read_file(folder + "/" + name + ".out"), example_file(name + ".out")) << name;
    ++compared;
  }
  // Without this the test would pass on a folder that holds no examples.
  EXPECT_GT(compared, 0);
}

TEST(PlotProgram, WritesFiguresRowsAndTheTable) {
  const std::string folder = folder_with("decay");
  // Asks for every kind of output at once: the figure, the breakthrough figure whose name is made
  // from fig.svg, the rows and the table.
  const RunResult run = run_plot(folder, {"run.out", "-o", "fig.svg", "--params", "run.in", "--csv", "rows.csv", "--at", "0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(xml_problem(read_file(folder + "/fig.svg")), "");
  EXPECT_EQ(xml_problem(read_file(folder + "/fig-breakthrough.svg")), "");

  // A header, then a row per printed point (41) and block (5).
  const std::string rows = read_file(folder + "/rows.csv");
  // 1 + 41 * 5 = 206 lines, each ended by a newline.
  EXPECT_EQ(count_lines(rows), 1 + 41 * 5);
  EXPECT_EQ(rows.substr(0, rows.find('\n')), "step,time,x,printed,exact,difference");
  EXPECT_NE(rows.find("\n50,0.5,0,1,1,0\n"), std::string::npos);  // the inlet at step 50, time exact

  // A header, a line per block, the exact solution's form, the three numbers; no warning here.
  EXPECT_EQ(count_lines(run.out), 1 + 5 + 1 + 3) << run.out;
  // The row of the last block, step 200 at time 2, found by its right-aligned columns.
  EXPECT_NE(run.out.find("\n     200               2 "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;

  // The figure's name defaults to the output file's with .svg.
  ASSERT_EQ(run_plot(folder, {"run.out"}).status, 0);
  EXPECT_EQ(xml_problem(read_file(folder + "/run.svg")), "");
}

TEST(PlotProgram, WarnsOfTheUnstableExample) {
  const std::string folder = folder_with("unstable_explicit");
  const RunResult run = run_plot(folder, {"run.out", "--params", "run.in"});
  // The instability is a warning within the table; the status stays 0.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("warning: with theta = 0 the scheme is unstable"), std::string::npos) << run.out;
}

// 100 points, D 0.05, v 1, Crank-Nicolson to t = 2, run by the built ade1d-run: at
// dt = 1e-3 the run ends 8e-5 from the exact solution (the scheme's error) and nothing is
// said; at dt = 1e-6 its 2e6 steps of 32-bit rounding take it 0.106 away, and the table
// says that dt, not the scheme, sets the error.
TEST(PlotProgram, WarnsWhereRoundingNotTheSchemeSetsTheError) {
  // The bounds enclose the two differences given above: 8e-5 lies under 1e-4, and 0.106 lies
  // between 0.1 and 0.12. The lower bound matters for the small dt: it shows that the error the
  // warning speaks of is really there.
  for (const auto& [dt, warned, least, most] : {std::tuple{"1e-3", false, 0.0, 1e-4}, {"1e-6", true, 0.1, 0.12}}) {
    const std::string folder = make_temp_dir();
    std::ofstream(folder + "/run.in", std::ios::binary)
        << "1\n0\n100\n" << dt << "\n2\n0\n0.05\n1\n1\n0.5\n0.5\n0.5\nn\n";
    // This run leaves the run.out that the next line plots.
    ASSERT_EQ(run_ade1d_run({.args = {"run.in"}, .cwd = folder}).status, 0) << dt;
    const RunResult run = run_plot(folder, {"run.out", "--params", "run.in"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Compared with warned, so the text must be present in one case and absent in the other.
    EXPECT_EQ(run.out.find("warning: dt is so small that 32-bit rounding, not the scheme, sets the error") !=
                  std::string::npos,
              warned)
        << run.out;
    // The table's last row: steps, time 2, the largest difference.
    const std::size_t row = run.out.find("               2  ");
    ASSERT_NE(row, std::string::npos) << run.out;
    // The offset lands behind the 2 of the time column, and strtod skips the blanks before the
    // next number, the difference.
    const double difference = std::strtod(run.out.c_str() + row + 16, nullptr);
    EXPECT_GE(difference, least) << dt;
    EXPECT_LE(difference, most) << dt;
  }
}

TEST(PlotProgram, RefusesInputWithStatusTwoAndWritesNothing) {
  struct Case {
    std::string what;
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each case fails at one stage: the command line, the check of the file names, the reading, or
  // the match of parameters and output. All but the one with the missing folder name outputs that
  // could be written or are refused for their names, so a check that came too late would leave a
  // file behind.
  const std::vector<Case> cases = {
      {"a missing file", {"missing.out", "-o", "fig.svg"}, "missing.out: cannot be read"},
      {"a name with a control character", {"mis\tsing.out", "-o", "fig.svg"}, "mis\\x09sing.out: cannot be read"},
      {"a damaged file", {"damaged.out", "-o", "fig.svg"}, "damaged.out:32: not an output file of ade1d"},
      {"a parameter file instead", {"run.in", "-o", "fig.svg"}, "run.in:1: not an output file of ade1d"},
      {"another run's parameters", {"run.out", "-o", "fig.svg", "--params", "other.in"},
       "run.out:2: not the output of other.in"},
      {"an output file as parameters", {"run.out", "-o", "fig.svg", "--params", "run.out"},
       "run.out:1: not an input parameter file of ade1d: the inlet concentration cannot be read: \"Inlet\" is not "
       "a real number"},
      {"rows without parameters", {"run.out", "-o", "fig.svg", "--csv", "rows.csv"}, "--csv needs --params"},
      {"a distance off the column", {"run.out", "-o", "fig.svg", "--at", "1.5"}, "--at needs a distance"},
      {"an unknown option", {"run.out", "-o", "fig.svg", "--colour"}, "unknown option --colour"},
      {"an empty figure name", {"run.out", "-o", ""}, "-o needs a file name"},
      {"no file", {"-o", "fig.svg"}, "no output file"},
      {"times that are no numbers", {"run.out", "-o", "fig.svg", "--times", "0.1,x"}, "--times needs printed times"},
      {"times and all", {"run.out", "-o", "fig.svg", "--times", "0.1", "--all"}, "--times and --all"},
      {"the figure over the output", {"run.out", "-o", "./run.out"},
       "./run.out: would overwrite the input file run.out"},
      {"the rows over the parameters", {"run.out", "-o", "fig.svg", "--params", "run.in", "--csv", "./run.in"},
       "./run.in: would overwrite the input file run.in"},
      {"the figure over a link to the output", {"run.out", "-o", "link.out"}, "would overwrite the input file run.out"},
      {"two outputs on one file", {"run.out", "-o", "fig.svg", "--params", "run.in", "--csv", "fig.svg"},
       "fig.svg: is also the output fig.svg"},
      {"the rows on the breakthrough figure", {"run.out", "-o", "fig.svg", "--at", "0.5", "--params", "run.in", "--csv",
       "fig-breakthrough.svg"}, "fig-breakthrough.svg: is also the output fig-breakthrough.svg"},
      {"rows into a missing folder", {"run.out", "-o", "fig.svg", "--params", "run.in", "--csv", "no/rows.csv"},
       "no/rows.csv: cannot be written"},
  };
  const std::string folder = folder_with("sharp_front_cn");
  std::string damaged = example_file("sharp_front_cn.out");
  // " Tine=" is as long as the text it replaces, so nothing else in the file moves and the fault
  // lies on the line of that time record, 32.
  damaged.replace(damaged.find(" Time=  .200"), 6, " Tine=");
  std::ofstream(folder + "/damaged.out", std::ios::binary) << damaged;
  std::ofstream(folder + "/other.in", std::ios::binary) << example_file("decay.in");
  // The link makes link.out a second name of run.out. Comparing names alone would miss it, so the
  // case needs a check of the file behind the name.
  ASSERT_EQ(symlink("run.out", (folder + "/link.out").c_str()), 0);
  // Listed after the damaged file, the other parameters and the link are in place, so that any
  // further name after a run is something the program left.
  const std::vector<std::string> inputs = files_in(folder);
  for (const Case& c : cases) {
    const RunResult run = run_plot(folder, c.arguments);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    // The usage follows faults of the command line, which then take several lines; other faults
    // are one line. The two conditions must agree in every case.
    EXPECT_EQ(count_lines(run.err) > 1, run.err.find("usage:") != std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(files_in(folder), inputs) << c.what;  // no figure, no rows, no temporary file left
    // The list of names cannot show an overwritten file, so the content of run.out is compared as
    // well.
    EXPECT_EQ(read_file(folder + "/run.out"), example_file("sharp_front_cn.out")) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
  }
}

TEST(PlotProgram, TheFigureOfAShortOrLongRunShowsAFewCurvesOrThoseAskedFor) {
  // Every step printed, dt = 0.01; a dispersive column whose exact solution is quick to sum.
  const auto run_of = [](int blocks) {
    // The finish time lies half a step before the last step, so a small rounding of the time
    // cannot add or drop one: 8 blocks give 0.075, between step 7 at 0.07 and step 8 at 0.08. The
    // printing increment equals dt, which prints every step.
    return "1\n0\n21\n0.01\n" + std::to_string(blocks * 0.01 - 0.005) + "\n0\n0.05\n1\n0.05\n0.5\n0.01\n0.01\nn\n";
  };
  struct Case {
    int blocks;
    std::vector<std::string> choice;
    int curves;
    int listed;  // in the legend, beside "... and N more" when not all fit
    std::string legend_title;
  };
  // With one printed time, both requested times fall on the same block and it is drawn once. Up to
  // 8 times are all drawn by default, beyond that 8 are chosen. With --all the curves have no such
  // limit, but the legend lists 19 and gives the rest as a number.
  const std::vector<Case> cases = {
      {1, {}, 1, 1, "1 printed time"},
      {1, {"--times", "0.02,0.05"}, 1, 1, "1 printed time"},
      {8, {}, 8, 8, "all 8 printed times"},
      {8, {"--times", "0.02,0.05"}, 2, 2, "2 of 8 printed times"},
      {41, {}, 8, 8, "8 of 41 printed times"},
      {41, {"--all"}, 41, 19, "all 41 printed times"},
      {2001, {}, 8, 8, "8 of 2001 printed times"},
      {2001, {"--times", "0.02,0.05,20,7.5"}, 4, 4, "4 of 2001 printed times"},
      {2001, {"--all"}, 2001, 19, "all 2001 printed times"},
  };
  for (const Case& c : cases) {
    const std::string folder = make_temp_dir();
    write_file(folder + "/run.in", run_of(c.blocks));
    write_file(folder + "/run.out", ade1d_output(run_of(c.blocks)));
    std::vector<std::string> arguments = {"run.out", "--params", "run.in"};
    arguments.insert(arguments.end(), c.choice.begin(), c.choice.end());
    const RunResult run = run_plot(folder, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    // A header, one line per block, the line on the exact solution's form and three numbers: 2006
    // lines for 2001 blocks, whatever the choice of curves.
    EXPECT_EQ(count_lines(run.out), 1 + c.blocks + 1 + 3) << c.blocks;  // the table keeps every time
    const std::string svg = read_file(folder + "/run.svg");
    EXPECT_EQ(xml_problem(svg), "") << c.blocks;
    EXPECT_EQ(count(svg, "<path class=\"numerical\""), c.curves) << c.blocks;
    // The exact solution is drawn for the chosen times too, one dashed curve for each numerical
    // one.
    EXPECT_EQ(count(svg, "<path class=\"exact\""), c.curves) << c.blocks;
    EXPECT_EQ(count(svg, "class=\"legend-entry\""), c.listed) << c.blocks;
    // The "more" entry must appear exactly when the legend is cut short: with 41 curves and 19
    // listed, but not with 8 and 8.
    EXPECT_EQ(svg.find("more</text>") != std::string::npos, c.listed < c.curves) << c.blocks;
    EXPECT_NE(svg.find(">" + c.legend_title + "<"), std::string::npos) << c.blocks;
    if (c.blocks == 2001 && c.choice.empty()) {
      EXPECT_LT(svg.size(), 100000u);  // where every curve drawn took 21 MB
      // The last printed time is among the default curves: 2001 steps of 0.01 make 20.01.
      EXPECT_NE(svg.find(">t = 20.01 (2001 steps)<"), std::string::npos);
    }
  }
}

TEST(PlotProgram, AnOutputThatEndsEarlyIsDrawnUpToItsLastCompleteBlock) {
  const std::string folder = folder_with("decay");
  std::string cut = example_file("decay.out");
  // Removes the block at time 2 and the final message. The four blocks before it stay whole, the
  // last of them at step 150, t = 1.5.
  cut.resize(cut.find(" Time=  2.00") - 8);  // within the empty lines before the last block
  write_file(folder + "/run.out", cut);
  const RunResult run = run_plot(folder, {"run.out", "--params", "run.in"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole of standard error is compared, so the warning must be the one thing reported. The
  // status is 0 all the same, and the parameter file still matches, since the report and the first
  // profile are intact.
  EXPECT_EQ(run.err, "ade1d-plot: run.out:69: the output ends without \"Stopping for final time\" (the run "
                     "stopped, or is still running): shown up to its last complete block, t = 1.5 (150 steps)\n");
  // Four blocks in place of five: 1 + 4 + 1 + 3 = 9 lines.
  EXPECT_EQ(count_lines(run.out), 1 + 4 + 1 + 3);
  const std::string svg = read_file(folder + "/run.svg");
  EXPECT_EQ(count(svg, "<path class=\"numerical\""), 4);
  // The figure carries the warning itself, so it is not lost when the figure is passed on without
  // the messages.
  EXPECT_NE(svg.find("class=\"warning\""), std::string::npos);
}

TEST(PlotProgram, FailedWritesAreReportedAndLeaveNoFile) {
  const std::string folder = folder_with("decay");
  const std::vector<std::string> inputs = files_in(folder);
  // A file-size limit makes the figure's write fail, not the program die of SIGXFSZ.
  const std::string plot = ADE1D_PLOT_BINARY;
  // exec puts the program in the shell's place, so the limit applies to it and the status is its
  // own. The limit is a few kilobytes, less than the figure needs.
  const RunResult limited = run_binary("/bin/sh", {.args = {"-c", "ulimit -f 4; exec '" + plot + "' run.out --params "
                                                                   "run.in --csv rows.csv"},
                                                   .cwd = folder});
  EXPECT_EQ(limited.status, 2) << limited.err;
  EXPECT_NE(limited.err.find("cannot be written: File too large"), std::string::npos) << limited.err;
  // Neither the figure, nor the rows, nor a staged temporary may be left after the failed write.
  EXPECT_EQ(files_in(folder), inputs);

  // Standard output that cannot be written, for the table, the usage and the version.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"run.out", "--params", "run.in"}, {"--help"}, {"--version"}}) {
    // /dev/full can be opened, but writes to it fail as on a full disk. For the first arguments
    // the figure is already committed when the table fails, and the status must still be 2.
    const RunResult full = run_binary(plot, {.args = arguments, .stdout_path = "/dev/full", .cwd = folder});
    EXPECT_EQ(full.status, 2) << arguments[0];
    EXPECT_NE(full.err.find("standard output: cannot be written"), std::string::npos) << full.err;
  }
  const RunResult help = run_plot(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  // Starts with the usage line; rfind with position 0 looks nowhere else.
  EXPECT_EQ(help.out.rfind("usage: ade1d-plot RUN.out", 0), 0u) << help.out;
  const RunResult version = run_plot(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("ade1d-plot ", 0), 0u) << version.out;
  // The version is one line that ends in a newline, so that scripts can read it whole.
  EXPECT_EQ(count_lines(version.out), 1);
}

}  // namespace

}  // namespace ade1d
