// ade1d-run keeps standard output for the records: what ade1d tells on the console besides
// them goes to standard error, each line naming the parameter file and its line, with the
// warnings that only a run without the dialog gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/process_testing.h"

namespace {

// Method 1 for results in a file; lines 7 (dispersion), 8 (method code), 10 (weight).
const std::string FOR_FILE = "1\n0\n11\n0.01\n0.05\n0\n0.05\n1\n1\n0.5\n0.02\n0.01\nn\n";

std::string with_line(const std::string& text, int n, const std::string& line) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) start = text.find('\n', start) + 1;
  return text.substr(0, start) + line + text.substr(text.find('\n', start));
}

TEST(BatchMessages, GoToStandardErrorNamingTheParameterFileAndLine) {
  const struct {
    const char* what;
    std::string parameters;
    std::vector<std::string> args;
    std::string err;
    int status;
  } cases[] = {
      {"retried method codes: the line of each, and no menu", with_line(FOR_FILE, 8, "0\n3\n1"), {},
       "params.in:8: Method code out of range\nparams.in:9: Method code out of range\n", 0},
      {"the stability warning", with_line(with_line(FOR_FILE, 7, "1"), 10, "0"), {},
       "params.in:10: Warning the problem is unstable\n", 0},
      {"a refused grid size", "1\n0\n\n101\n", {}, "params.in:4: The number of grid points exceeds 100\n", 1},
      {"a refused time increment", with_line(FOR_FILE, 4, "-0.5"), {},
       "params.in:4: The time increment must be greater than 0\n", 1},
      {"a run too long to count", with_line(with_line(FOR_FILE, 4, "1e-30"), 5, "1"), {},
       "params.in:5: The run needs more than 2147483647 time steps\n", 1},
      {"a decimal comma", with_line(FOR_FILE, 7, "0,05 dispersion"), {},
       "params.in:7: the dispersion coefficient \"0,05\" is read as 0, the comma ending the value\n", 0},
      {"a comma before a word is a separator", with_line(FOR_FILE, 7, "0.05,dispersion"), {}, "", 0},
      {"a file for results in a file sent to the console", FOR_FILE, {"--console"},
       "params.in:13: not read, nor any line after it; likely cause: a parameter file written for results "
       "in a file or on the printer, its plotting increment read as the restricted-printing answer\n",
       0},
  };
  for (const auto& c : cases) {
    const std::string dir = make_temp_dir();
    write_file(dir + "/params.in", c.parameters);
    RunOptions options{.args = c.args, .cwd = dir};
    options.args.push_back("params.in");
    const RunResult r = run_ade1d_run(options);
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
    if (c.args.empty()) {
      EXPECT_EQ(r.out, "") << c.what;
    }
  }
}

}  // namespace
