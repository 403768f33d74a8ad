#include "batch/batch_program.h"

#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_options.h"
#include "batch/batch_runner.h"
#include "batch/output_name.h"
#include "cli/command_line.h"
#include "cli/program_files.h"
#include "io/channel_text.h"
#include "io/standard_error.h"

namespace {

constexpr int USAGE_ERROR = 2;

int refuse_usage(const std::string& message) {
  write_standard_error("ade1d-run: " + message + "\n" + BATCH_USAGE);
  return USAGE_ERROR;
}

// The names of a list, one a line (a CR before the LF dropped, as in every input of the
// runs); empty lines are passed over. A name is kept byte for byte, a NUL byte too: such a
// name names no file, and its run finds no parameter file.
std::vector<std::string> names_of(std::string_view list) {
  std::vector<std::string> names;
  std::size_t pos = 0;
  std::string_view line;
  while (next_line(list, pos, true, line)) {
    if (!line.empty()) names.emplace_back(line);
  }
  return names;
}

// The parameter files of the command line, then those of the list; false after a message.
bool gather_parameter_files(const BatchOptions& o, std::vector<std::string>& files, int& status) {
  files = o.parameter_files;
  if (!o.names_file.empty()) {
    std::string list, error;
    const std::string name = o.names_file == "-" ? "/dev/stdin" : o.names_file;
    if (!read_input_file(name, list, error)) {
      status = refuse_usage("--files-from " + error);
      return false;
    }
    const std::vector<std::string> named = names_of(list);
    files.insert(files.end(), named.begin(), named.end());
  }
  if (files.empty()) {
    status = refuse_usage("no parameter file given");
    return false;
  }
  if (!o.output_file.empty() && files.size() > 1) {
    status = refuse_usage("-o names the output of one parameter file, and " + std::to_string(files.size()) +
                          " are given");
    return false;
  }
  return true;
}

// No output file may be a parameter file or the output of another run.
bool outputs_are_apart(const BatchOptions& o, const std::vector<std::string>& files, int& status) {
  if (o.destination != Destination::file) return true;
  std::vector<std::string> outputs;
  for (const std::string& f : files) outputs.push_back(o.output_file.empty() ? default_output_name(f) : o.output_file);
  const std::string overlap = overlapping_output(files, outputs);
  if (overlap.empty()) return true;
  status = refuse_usage(escaped_text(overlap));
  return false;
}

}  // namespace

int run_batch_program(int argc, char** argv) {
  // A reader gone or a file-size limit is a failed write to report, not a death by signal.
  ignore_write_signals();
  BatchOptions options;
  std::string error;
  if (!parse_batch_options(argc, argv, options, error)) return refuse_usage(error);
  if (options.help || options.version) {
    const std::string text = options.help ? BATCH_USAGE : version_line("ade1d-run") + "\n";
    if (write_standard_output(text, error)) return 0;
    write_standard_error("ade1d-run: standard output: " + error + "\n");
    return 1;
  }
  std::vector<std::string> files;
  int status = 0;
  if (!gather_parameter_files(options, files, status) || !outputs_are_apart(options, files, status)) return status;
  return run_batch(options, files);
}
