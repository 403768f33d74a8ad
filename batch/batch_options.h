// The command line of ade1d-run: the parameter files, where the results go, and how the
// runs are made. Parsing only; nothing is read or checked on disk here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cli/diagnostic.h"
#include "cli/options.h"

namespace ade1d {

enum class Destination { file, console, printer };
enum class ProgressChoice { automatic, log, none };

struct BatchOptions {
  std::vector<std::string> parameter_files;
  std::string output_file;               // -o: the output file of the one parameter file
  std::vector<std::string> names_files;  // --files-from, in order: more parameter files, one a line ("-": standard input)
  Destination destination = Destination::file;
  bool force = false;       // existing output files are replaced
  int jobs = 1;             // runs at a time, each in a process of its own
  ProgressChoice progress = ProgressChoice::automatic;
  bool help = false;
  bool version = false;
};

// Most runs at a time that -j takes.
constexpr int MAX_JOBS = 256;

// ade1d-run's options, its usage made from them.
extern const OptionTable BATCH_OPTION_TABLE;

// Fills options from args, the arguments after the program's name. A usage error is the
// diagnostic that names what was wrong ("-j needs a whole number from 1 to 256, not \"0\"",
// see parse_command_line). --help or --version ends the parse with the flag set. Whether a
// parameter file is given at all is checked once the names from --files-from are known
// (the caller's part).
Diagnostic parse_batch_options(const std::vector<std::string_view>& args, BatchOptions& options);

}  // namespace ade1d
