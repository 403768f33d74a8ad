// Fuzzes the command lines of the three companion programs, each by its option table: the
// bytes split at NUL into arguments (no argument can hold one), parsed as ade1d-run's,
// ade1d-plot's and ade1d-fit's; and the same bytes whole as a --files-from list of
// ade1d-run. Nothing may crash; an accepted command line must be a consistent one, a
// refused one must say why on one short line, and the list must give the names of a plain
// model.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_options.h"
#include "batch/names_list.h"
#include "fit/fit_options.h"
#include "plot/plot_options.h"

using namespace ade1d;

namespace {

// A refusal names at most a few names and values, each cut at 40 characters, of which
// each shows as at most 4 (a control character as \xNN), with a line of text around them.
constexpr std::size_t LONGEST_REFUSAL = 3 * 4 * 40 + 160;

void check(bool ok) {
  if (!ok) std::abort();
}

// True when the command line was accepted and asks for work.
bool accepted(const Diagnostic& fault, bool help, bool version) {
  if (failed(fault)) {
    const std::string shown = format_diagnostic(fault);
    check(shown.find('\n') == std::string::npos && shown.size() <= LONGEST_REFUSAL);
    check(fault.file.empty() && fault.line == 0);
    return false;
  }
  return !help && !version;
}

// An output file an option named: never empty, never standard output.
void check_output(const std::string& name, bool may_be_absent) {
  check((may_be_absent && name.empty()) || (!name.empty() && name != "-"));
}

void fuzz_batch(const std::vector<std::string_view>& args) {
  BatchOptions o;
  if (!accepted(parse_batch_options(args, o), o.help, o.version)) return;
  check(o.jobs >= 1 && o.jobs <= MAX_JOBS);
  check_output(o.output_file, true);
  check(o.output_file.empty() || o.destination == Destination::file);
  check(o.parameter_files.size() <= args.size());
  for (const std::string& list : o.names_files) check(!list.empty());
}

void fuzz_plot(const std::vector<std::string_view>& args) {
  PlotOptions o;
  if (!accepted(parse_plot_options(args, o), o.help, o.version)) return;
  check(!o.output_file.empty());
  check_output(o.figure_file, true);
  check_output(o.csv_file, true);
  check(o.csv_file.empty() || !o.params_file.empty());
  check(!o.at_given || (o.at >= 0.0 && o.at <= 1.0));
  check(!o.choice.all || o.choice.times.empty());
  for (const double t : o.choice.times) check(std::isfinite(t));
}

void fuzz_fit(const std::vector<std::string_view>& args) {
  FitOptions o;
  if (!accepted(parse_fit_options(args, o), o.help, o.version)) return;
  check(!o.data.empty());
  for (const DataFile& f : o.data) {
    check(!f.name.empty());
    check(!f.x || (*f.x >= 0.0 && (o.setup.model.semi_infinite || *f.x <= o.setup.model.length)));
  }
  check(o.length_unit.empty() == o.time_unit.empty());
  check_output(o.json_file, true);
  check_output(o.figure_file, true);
  check_output(o.params_file, true);
  check(o.points >= 2 && o.points <= 100);
  check(o.points == DEFAULT_RUN_POINTS || !o.params_file.empty());
  check(!fitted_parameters(o.setup).empty());
  check(o.setup.model.length > 0.0 && std::isfinite(o.setup.model.length));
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
  std::vector<std::string_view> args;
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    args.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  fuzz_batch(args);
  fuzz_plot(args);
  fuzz_fit(args);
  check(names_of(bytes) == model_names(bytes));
  return 0;
}
