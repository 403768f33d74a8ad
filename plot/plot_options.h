// The command line of ade1d-plot: the output file of ade1d, the run's parameter file, the
// figures and rows asked for and which printed times they draw. Parsing only; nothing is
// read or checked on disk here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cli/diagnostic.h"
#include "cli/options.h"
#include "plot/curve_choice.h"

namespace ade1d {

// ade1d-plot's options, its usage made from them.
extern const OptionTable PLOT_OPTION_TABLE;

struct PlotOptions {
  std::string output_file;
  std::string figure_file;  // -o; empty for the default beside the output file
  std::string params_file;
  std::string csv_file;
  bool at_given = false;
  double at = 0.0;          // --at, from 0 to 1
  CurveChoice choice;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program's name. A usage error is the diagnostic that names
// what was wrong: "--csv needs --params", "--at needs a distance from 0 to 1" (and those
// of parse_command_line). --help and --version end the reading at once.
Diagnostic parse_plot_options(const std::vector<std::string_view>& args, PlotOptions& o);

}  // namespace ade1d
