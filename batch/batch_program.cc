#include "batch/batch_program.h"

#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_options.h"
#include "batch/names_list.h"
#include "batch/output_name.h"
#include "batch/run_scheduler.h"
#include "cli/program_output.h"
#include "cli/program_files.h"
#include "cli/program_start.h"
#include "io/standard_error.h"

namespace ade1d {

namespace {

// Parameter files one command runs at most: every output is compared with every input
// and every other output, so the checks grow with the square of the count.
constexpr std::size_t MAX_RUNS = 10000;

int refuse_usage(const std::string& message) {
  return ade1d::refuse_usage(BATCH_OPTION_TABLE, {"", 0, message});
}

// The parameter files of the command line, then those of the list; false after a message.
bool gather_parameter_files(const BatchOptions& o, std::vector<std::string>& files, int& status) {
  files = o.parameter_files;
  for (const std::string& names_file : o.names_files) {
    std::string list;
    const std::string name = names_file == "-" ? "/dev/stdin" : names_file;
    // A list is what the user asked to read: a named pipe is read once its writer comes.
    const Diagnostic fault = read_input_file(name, list, MAX_PROGRAM_INPUT_SIZE, PipeOpening::wait_for_writer);
    if (failed(fault)) {
      status = refuse_usage("--files-from " + format_diagnostic(fault));
      return false;
    }
    const std::vector<std::string> named = names_of(list);
    files.insert(files.end(), named.begin(), named.end());
  }
  if (files.empty()) {
    status = refuse_usage("no parameter file given");
    return false;
  }
  if (files.size() > MAX_RUNS) {
    status = refuse_usage("more than " + std::to_string(MAX_RUNS) + " parameter files given");
    return false;
  }
  if (!o.output_file.empty() && files.size() > 1) {
    status = refuse_usage("-o names the output of one parameter file, and " + std::to_string(files.size()) +
                          " are given");
    return false;
  }
  return true;
}

// No output file may be a parameter file, the list of names or the output of another run.
// Two runs with one output are named with it: "a.out: the output of a.dat is also the
// output of a.in", "d.out: the output of d.in is also c.out, the output of c.in" (a link),
// "a.in: is given twice".
bool outputs_are_apart(const BatchOptions& o, const std::vector<std::string>& files, int& status) {
  if (o.destination != Destination::file) return true;
  std::vector<std::string> outputs;
  for (const std::string& f : files) outputs.push_back(o.output_file.empty() ? default_output_name(f) : o.output_file);
  std::vector<std::string> inputs = files;
  for (const std::string& names_file : o.names_files) {
    if (names_file != "-") inputs.push_back(names_file);
  }
  const Overlap overlap = find_overlap(inputs, outputs);
  if (overlap.output < 0) return true;
  const auto at = [](const std::vector<std::string>& names, int i) -> const std::string& {
    return names[static_cast<std::size_t>(i)];
  };
  const std::string& out = at(outputs, overlap.output);
  const std::string& file = at(files, overlap.output);
  Diagnostic fault{out, 0, ""};
  if (overlap.input >= 0) {
    fault.message = "would overwrite the input file " + at(inputs, overlap.input);
  } else if (at(files, overlap.earlier_output) == file) {
    fault = {file, 0, "is given twice"};
  } else if (at(outputs, overlap.earlier_output) == out) {
    fault.message = "the output of " + file + " is also the output of " + at(files, overlap.earlier_output);
  } else {
    fault.message = "the output of " + file + " is also " + at(outputs, overlap.earlier_output) + ", the output of " +
                    at(files, overlap.earlier_output);
  }
  status = ade1d::refuse_usage(BATCH_OPTION_TABLE, fault);
  return false;
}

}  // namespace

int run_batch_program(int argc, char** argv) {
  // A reader gone or a file-size limit is a failed write to report, not a death by signal.
  ignore_write_signals();
  BatchOptions options;
  const Diagnostic fault = parse_batch_options(std::vector<std::string_view>(argv + 1, argv + argc), options);
  if (failed(fault)) return refuse_usage(BATCH_OPTION_TABLE, fault);
  if (options.help || options.version) return answer_help_or_version(BATCH_OPTION_TABLE, options.help);
  std::vector<std::string> files;
  int status = 0;
  if (!gather_parameter_files(options, files, status) || !outputs_are_apart(options, files, status)) return status;
  return run_batch(options, files);
}

}  // namespace ade1d
