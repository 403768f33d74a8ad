#include "batch/batch_options.h"

#include <string_view>

#include "io/channel_text.h"

namespace ade1d {

const char* const BATCH_USAGE =
    "usage: ade1d-run [OPTION]... RUN.in...\n"
    "Runs ade1d on each input parameter file without the dialog, its results as ade1d\n"
    "writes them for the same file and destination.\n"
    "  -o FILE            the output file (one parameter file only; default: the parameter\n"
    "                     file's name with .out for its extension, RUN.out)\n"
    "  --console          the records on standard output, as ade1d shows them on the console,\n"
    "                     without its pauses\n"
    "  --printer          the records to the printer (the print spooler lpr), as ade1d sends them\n"
    "  --force            replace output files that exist already\n"
    "  -j N, --jobs N     N runs at a time, each in a process of its own (default 1); the\n"
    "                     results and messages come in the order of the parameter files\n"
    "  --files-from LIST  more parameter files, one name a line; - for standard input\n"
    "  --progress         a progress line at each tenth of every run, for logs\n"
    "  --no-progress      no progress (by default it is shown on a terminal once a run has\n"
    "                     taken a second)\n"
    "  --help             this text\n"
    "  --version          the version\n"
    "Exit status: the highest of the runs' statuses: 0 every run ended normally, 1 a run\n"
    "failed or its parameter file was refused, 10 a parameter file does not exist, 20 an\n"
    "output file exists (see --force), 128+N a run ended by signal N; 2 a usage error,\n"
    "nothing run.\n";

namespace {

bool parse_jobs(std::string_view text, int& jobs) {
  if (text.empty() || text.size() > 4) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > MAX_JOBS) return false;
  jobs = n;
  return true;
}

// The option's value: the next argument. False when there is none.
bool take_value(char** argv, int argc, int& i, std::string& value) {
  if (i + 1 >= argc) return false;
  value = argv[++i];
  return true;
}

bool parse_one(char** argv, int argc, int& i, BatchOptions& o, std::string& error) {
  const std::string_view a = argv[i];
  std::string value;
  if (a == "--console" || a == "--printer") {
    const Destination d = a == "--console" ? Destination::console : Destination::printer;
    if (o.destination != Destination::file && o.destination != d) {
      error = "--console and --printer exclude each other";
      return false;
    }
    o.destination = d;
  } else if (a == "--force") {
    o.force = true;
  } else if (a == "--progress") {
    o.progress = ProgressChoice::log;
  } else if (a == "--no-progress") {
    o.progress = ProgressChoice::none;
  } else if (a == "-o" || a == "--files-from") {
    if (!take_value(argv, argc, i, value) || value.empty()) {
      error = std::string(a) + " needs a file name";
      return false;
    }
    (a == "-o" ? o.output_file : o.names_file) = value;
  } else if (a == "-j" || a == "--jobs" || a.substr(0, 2) == "-j" || a.substr(0, 7) == "--jobs=") {
    const bool joined = a != "-j" && a != "--jobs";
    if (joined) value = std::string(a.substr(a[1] == 'j' ? 2 : 7));
    if ((!joined && !take_value(argv, argc, i, value)) || !parse_jobs(value, o.jobs)) {
      error = "-j needs a number from 1 to " + std::to_string(MAX_JOBS);
      return false;
    }
  } else {
    error = "unknown option " + escaped_text(a);  // one line, whatever the argument holds
    return false;
  }
  return true;
}

}  // namespace

bool parse_batch_options(int argc, char** argv, BatchOptions& o, std::string& error) {
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (options_ended || a.empty() || a[0] != '-' || a == "-") {
      o.parameter_files.emplace_back(a);
    } else if (a == "--") {
      options_ended = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
      return true;
    } else if (a == "--version") {
      o.version = true;
      return true;
    } else if (!parse_one(argv, argc, i, o, error)) {
      return false;
    }
  }
  if (!o.output_file.empty() && o.destination != Destination::file) {
    error = "-o names an output file, and the results go to the " +
            std::string(o.destination == Destination::console ? "console" : "printer");
    return false;
  }
  return true;
}

}  // namespace ade1d
