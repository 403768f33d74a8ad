// Fuzzes what ade1d-run reads besides parameter files: its command line (the bytes split at
// NUL into arguments, as no argument can hold one) and a --files-from list (the same bytes
// whole). Neither may crash; an accepted command line must be a consistent one, a refused
// one must say why on one line, and the list must give the names of a plain model.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_options.h"
#include "batch/names_list.h"

using namespace ade1d;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void fuzz_command_line(std::string_view bytes) {
  std::vector<std::string_view> args;
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    args.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  BatchOptions o;
  const Diagnostic fault = parse_batch_options(args, o);
  if (failed(fault)) {
    check(format_diagnostic(fault).find('\n') == std::string::npos);
    return;
  }
  if (o.help || o.version) return;
  check(o.jobs >= 1 && o.jobs <= MAX_JOBS);
  check(o.output_file.empty() || o.destination == Destination::file);
  check(o.parameter_files.size() <= args.size());
}

// The list's lines: split at LF, a CR at a line's end dropped, empty lines passed over.
std::vector<std::string> model_names(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    const std::size_t lf = list.find('\n');
    std::string line(list.substr(0, lf));
    list.remove_prefix(lf == std::string_view::npos ? list.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz_command_line(bytes);
  check(names_of(bytes) == model_names(bytes));
  return 0;
}
