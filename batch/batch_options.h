// The command line of ade1d-run: the parameter files, where the results go, and how the
// runs are made. Parsing only; nothing is read or checked on disk here.
#pragma once
#include <string>
#include <vector>

namespace ade1d {

enum class Destination { file, console, printer };
enum class ProgressChoice { automatic, log, none };

struct BatchOptions {
  std::vector<std::string> parameter_files;
  std::string output_file;  // -o: the output file of the one parameter file
  std::string names_file;   // --files-from: more parameter files, one a line ("-": standard input)
  Destination destination = Destination::file;
  bool force = false;       // existing output files are replaced
  int jobs = 1;             // runs at a time, each in a process of its own
  ProgressChoice progress = ProgressChoice::automatic;
  bool help = false;
  bool version = false;
};

// The usage text, for --help on standard output and after a usage error on standard error.
extern const char* const BATCH_USAGE;

// Most runs at a time that -j takes.
constexpr int MAX_JOBS = 256;

// Fills options from argv. False for a usage error, with error the one line that names
// what was wrong ("-j needs a number from 1 to 1024"). --help or --version ends the
// parse with true and the flag set. Whether a parameter file is given at all is checked
// once the names from --files-from are known (the caller's part).
bool parse_batch_options(int argc, char** argv, BatchOptions& options, std::string& error);

}  // namespace ade1d
