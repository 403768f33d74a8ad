/*
 * Runs the real programs in a folder for the plotting tests and parses output and parameters into
 * one ReadRun.
 */
#include "plot/plot_testing.h"

#include <gtest/gtest.h>

#include "plot/params_reader.h"

namespace ade1d {

std::string example_file(const std::string& name) {
  return read_file(std::string(ADE1D_SOURCE_DIR) + "/examples/" + name);
}

std::string ade1d_output(const std::string& params) {
  const std::string folder = make_temp_dir();
  write_file(folder + "/run.in", params);
  // run.in must be written before this, and cwd must be the folder, because the answers name both
  // files relative to it.
  run_ade1d({.input = "n\nrun.in\nn\nn\nrun.out\n", .cwd = folder});
  return read_file(folder + "/run.out");
}

RunResult run_plot(const std::string& folder, const std::vector<std::string>& arguments) {
  return run_binary(ADE1D_PLOT_BINARY, {.args = arguments, .cwd = folder});
}

ReadRun read_run(const std::string& output, const std::string& params) {
  ReadRun r;
  bool restricted = false;
  const Diagnostic out = read_run_output(output, r.out);
  // An EXPECT lets the function go on and return r; an ASSERT does not compile in a function that
  // returns a value.
  EXPECT_EQ(out.line, 0) << out.message;
  const Diagnostic in = read_run_parameters(params, r.p, restricted);
  EXPECT_EQ(in.line, 0) << in.message;
  return r;
}

ReadRun read_example(const std::string& name) {
  return read_run(example_file(name + ".out"), example_file(name + ".in"));
}

}  // namespace ade1d
