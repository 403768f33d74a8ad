// The command line of ade1d-fit: the data files, the model, which parameters are fitted and
// the values given, the units, and the outputs asked for.
#pragma once
#include <cstddef>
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

// The most levels of --inlet-history.
constexpr std::size_t MAX_HISTORY_LEVELS = 1000;

// One data file and, written FILE@X, the position of its rows when it has no column x.
struct DataFile {
  std::string name;
  std::optional<double> x;
};

struct FitOptions {
  bool help = false;
  bool version = false;
  std::vector<DataFile> data;  // in the order given, at least one
  FitSetup setup;           // v and D fitted unless --fit says otherwise
  std::optional<double> x;  // --x, the position of two-column data without its own @X
  bool length_given = false;
  std::string length_unit;         // --units LENGTH,TIME; "" when not given
  std::string time_unit;
  std::string concentration_unit;  // --conc-unit
  bool table = false;
  std::string json_file;
  std::string figure_file;
  std::string params_file;
  int points = DEFAULT_RUN_POINTS;
};

// The operand "FILE@X": the name before the last "@" and the position X after it, when X is
// a number ("a.csv@11" is a.csv at x = 11); otherwise the whole operand is the name
// ("run@home.csv"). The same file may be given twice, at two positions.
DataFile data_file_operand(std::string_view operand);

// The position of a file's rows when it has no column x: its own @X, else --x, else the
// outlet when --length was given; none: the reader refuses such a file, naming --x.
std::optional<double> two_column_position(const FitOptions& o, const DataFile& f);

// Reads the arguments after the program's name. A usage error is the diagnostic that names
// what was wrong: "--D must be above 0", "unknown option --q" (and those of
// parse_command_line). An option that only matters with another is refused without it
// ("--points needs --params-out", whatever the number). --help and --version end the
// reading at once.
Diagnostic parse_fit_options(const std::vector<std::string_view>& args, FitOptions& o);

}  // namespace ade1d
