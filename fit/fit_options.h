// The command line of ade1d-fit: the data file, the model, which parameters are fitted and
// the values given, and the outputs asked for.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/fit_setup.h"

namespace ade1d {

extern const char* const FIT_USAGE;

// The number of grid points of the parameter file written for ade1d, unless --points.
constexpr int DEFAULT_RUN_POINTS = 51;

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

// Reads the arguments after the program's name. On a usage error returns false with a
// one-line message naming what was wrong: "--D must be above 0", "unknown option --q".
// --help and --version end the reading at once.
bool parse_fit_options(const std::vector<std::string_view>& args, FitOptions& o, std::string& error);

}  // namespace ade1d
