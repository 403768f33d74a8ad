// The command line of ade1d-fit: the data file, the model, which parameters are fitted and
// the values given, and the outputs asked for.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/diagnostic.h"
#include "cli/options.h"
#include "fit/fit_setup.h"

namespace ade1d {

// ade1d-fit's options, its usage made from them.
extern const OptionTable FIT_OPTION_TABLE;

// The number of grid points of the parameter file written for ade1d, unless --points:
// ade1d's most, for the finest grid.
constexpr int DEFAULT_RUN_POINTS = 100;

struct FitOptions {
  bool help = false;
  bool version = false;
  std::string data_file;
  FitSetup setup;           // v and D fitted unless --fit says otherwise
  std::optional<double> x;  // --x, the position of two-column data
  bool length_given = false;
  bool table = false;
  std::string json_file;
  std::string figure_file;
  std::string params_file;
  int points = DEFAULT_RUN_POINTS;
};

// Reads the arguments after the program's name. A usage error is the diagnostic that names
// what was wrong: "--D must be above 0", "unknown option --q" (and those of
// parse_command_line). An option that only matters with another is refused without it
// ("--points needs --params-out", whatever the number). --help and --version end the
// reading at once.
Diagnostic parse_fit_options(const std::vector<std::string_view>& args, FitOptions& o);

}  // namespace ade1d
