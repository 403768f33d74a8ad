#include "plot/plot_testing.h"

std::string example_file(const std::string& name) {
  return read_file(std::string(ADE1D_SOURCE_DIR) + "/examples/" + name);
}

std::string ade1d_output(const std::string& params) {
  const std::string folder = make_temp_dir();
  write_file(folder + "/run.in", params);
  run_ade1d({.input = "n\nrun.in\nn\nn\nrun.out\n", .cwd = folder});
  return read_file(folder + "/run.out");
}

RunResult run_plot(const std::string& folder, const std::vector<std::string>& arguments) {
  return run_binary(ADE1D_PLOT_BINARY, {.args = arguments, .cwd = folder});
}
