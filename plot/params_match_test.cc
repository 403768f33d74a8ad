// A parameter file against the output it is given with: the report's values, the GCN
// message, and the first profile as the solver computes it from the file.
#include "plot/params_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/params_reader.h"
#include "plot/plot_testing.h"
#include "testing/file_testing.h"

namespace ade1d {

namespace {

// Crank-Nicolson on 11 points with v = dx / dt, so that a method-2 file of the same values
// writes the same report: only the profile tells the two runs apart.
const std::string CRANK_NICOLSON = "1\n0\n11\n0.05\n0.5\n0\n0.01\n1\n2\n0.5\n0.1\n0.1\nn\n";
const std::string CHARACTERISTIC = "1\n0\n11\n0.05\n0.5\n0\n0.01\n2\n0.1\n0.1\nn\n";
// dt 0.05004 shows as .0500 in the report and as .500E-01 in the time record.
const std::string OTHER_DT = "1\n0\n11\n0.05004\n0.5\n0\n0.01\n1\n2\n0.5\n0.1\n0.1\nn\n";

TEST(ParamsMatch, RefusesTheFileOfAnotherRunByItsFirstDifference) {
  const ReadRun run = read_run(ade1d_output(CRANK_NICOLSON), CRANK_NICOLSON);
  ASSERT_EQ(check_params_match(run.p, false, run.out).line, 0);
  struct Case {
    std::string what, params;
    int line;
    std::string message;
  };
  // The output: the report on lines 1 to 12, the first time record on 16, its values from 18.
  const std::vector<Case> cases = {
      {"method 2, same report", CHARACTERISTIC, 18, "the parameter file gives the concentration"},
      {"another dt, same report", OTHER_DT, 18, "the parameter file gives the concentration"},
      {"another weighting parameter", "1\n0\n11\n0.05\n0.5\n0\n0.01\n1\n2\n1\n0.1\n0.1\nn\n", 18,
       "after step 1, the output"},
      {"a weighting parameter outside 0..1", "1\n0\n11\n0.05\n0.5\n0\n0.01\n1\n2\n1.5\n0.1\n0.1\nn\n", 1,
       "would have written the GCN message"},
      {"restricted printing", "1\n0\n11\n0.05\n0.5\n0\n0.01\n1\n2\n0.5\n0.1\n0.1\ny\n", 1,
       "asks for restricted printing"},
      {"another finish time", "1\n0\n11\n0.05\n0.6\n0\n0.01\n1\n2\n0.5\n0.1\n0.1\nn\n", 6,
       "the parameter file gives Finish Time =     .6, the output     .5"},
  };
  for (const Case& c : cases) {
    ProblemParameters p;
    bool restricted = false;
    ASSERT_EQ(read_run_parameters(c.params, p, restricted).line, 0) << c.what;
    const Diagnostic e = check_params_match(p, restricted, run.out);
    EXPECT_EQ(e.line, c.line) << c.what << ": " << e.message;
    EXPECT_NE(e.message.find(c.message), std::string::npos) << c.what << ": " << e.message;
  }
}

TEST(ParamsMatch, TheProgramRefusesItNamingBothFilesAndWritesNothing) {
  const std::string folder = make_temp_dir();
  write_file(folder + "/run.out", ade1d_output(CRANK_NICOLSON));
  write_file(folder + "/run.in", CRANK_NICOLSON);
  write_file(folder + "/method2.in", CHARACTERISTIC);
  write_file(folder + "/dt.in", OTHER_DT);
  const std::vector<std::string> inputs = files_in(folder);
  for (const std::string params : {"method2.in", "dt.in"}) {
    const RunResult run = run_plot(folder, {"run.out", "-o", "fig.svg", "--params", params});
    EXPECT_EQ(run.status, 2) << params;
    EXPECT_NE(run.err.find("run.out:18: not the output of " + params + ": the parameter file gives"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "") << params;
    EXPECT_EQ(files_in(folder), inputs) << params;
  }
  EXPECT_EQ(run_plot(folder, {"run.out", "-o", "fig.svg", "--params", "run.in"}).status, 0);
}

}  // namespace

}  // namespace ade1d
