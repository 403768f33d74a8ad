// Fuzzes whole runs of the built ade1d: the fuzzer's bytes are the parameter lines (typed,
// or in the input file) and the lines typed at the console pauses, behind a dialog chosen by
// the first byte. Every run must end by itself, properly (e2e/robustness_testing.h), with no
// sanitizer report, and a run that ends normally must have written its last record.
//
// Input: byte 0 chooses the scenario; the rest, up to a byte 0x1E, are the parameter lines;
// what follows 0x1E is typed after them (with file input: after the dialog's answers).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/process_testing.h"
#include "e2e/robustness_testing.h"
#include "io/free_input.h"
#include "problem/derived.h"
#include "problem/time_rules.h"

using namespace ade1d;

namespace {

// Runs are bounded by the step count their parameters ask for; longer ones are left out.
constexpr double MAX_STEPS = 5000.0;

// Where the dialog sends the results. `missing`: with file input, the input file named does
// not exist; with typed input, the printer is chosen and no spooler can be started.
enum class Output {
  console,
  printer,
  failing_printer,
  new_file,
  overwritten_file,
  refused_file,
  named_by_argument,
  missing,
};

struct Scenario {
  bool file_input = false;
  Output output = Output::console;
  bool crlf = false;           // every line end is CR LF
  bool open_last_line = false; // the last line has no line end
  bool word_answers = false;   // "Yes" and "NO" rather than "y" and "n"
  std::string parameters;
  std::string typed_after;
};

Scenario scenario_of(const uint8_t* data, size_t size) {
  Scenario s;
  const uint8_t mode = size > 0 ? data[0] : 0;
  s.file_input = (mode & 1) != 0;
  s.output = static_cast<Output>((mode >> 1) & 7);
  s.crlf = (mode & 16) != 0;
  s.open_last_line = (mode & 32) != 0;
  s.word_answers = (mode & 64) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  const auto split = rest.find('\x1e');
  s.parameters = std::string(rest.substr(0, split));
  if (split != std::string_view::npos) s.typed_after = std::string(rest.substr(split + 1));
  return s;
}

std::string with_line_ends(std::string text, const Scenario& s) {
  if (s.crlf) text = with_crlf(text);
  return s.open_last_line ? without_last_line_end(text) : text;
}

// The lines a channel makes of a stream: each ends at a LF, a CR just before it (or at the
// very end of an open last line) is not part of it.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    auto lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
  return lines;
}

// The first values of the parameter dialog, read as the program reads them, as far as the
// finish time: enough to know how many steps the run will take.
struct Reads {
  std::vector<std::string> lines;
  size_t next = 0;
  bool ended = false;  // the end of the input, or a line the read refuses: the run stops there

  // The next value line: blank lines are passed over; a null value leaves the variable alone.
  FreeValue next_value(bool real) {
    while (!ended && next < lines.size()) {
      const FreeValue v = real ? parse_free_real(lines[next]) : parse_free_integer(lines[next]);
      ++next;
      if (v.outcome == FreeValue::Outcome::blank) continue;
      ended = v.outcome == FreeValue::Outcome::error;
      return v;
    }
    ended = true;
    return {};
  }
  void read(float& variable) {
    const FreeValue v = next_value(true);
    if (v.outcome == FreeValue::Outcome::value) variable = v.real;
  }
  void read(int32_t& variable) {
    const FreeValue v = next_value(false);
    if (v.outcome == FreeValue::Outcome::value) variable = v.integer;
  }
};

bool too_long(const std::string& parameter_stream, bool console_input) {
  Reads r{lines_of(parameter_stream)};
  float c_inlet = 0, c_initial = 0, dt = 0, time_max = 0;
  int32_t ir = 0;
  r.read(c_inlet);
  r.read(c_initial);
  do {
    r.read(ir);
    if (!grid_size_fits(ir) && !console_input) return false;  // refused at once
  } while (!r.ended && !grid_size_fits(ir));
  do {
    r.read(dt);
    if (!time_increment_valid(dt) && !console_input) return false;
  } while (!r.ended && !time_increment_valid(dt));
  r.read(time_max);
  if (r.ended) return false;
  const double steps = static_cast<double>(time_max) / static_cast<double>(dt);
  return steps > MAX_STEPS && !run_exceeds_step_cap(dt, time_max);  // beyond that the run is refused at once
}

struct Workspace {
  std::string dir = make_temp_dir();
  std::string capture = dir + "/printed";
  std::string printer = fake_lpr_path_dir(capture, 0);
  std::string failing_printer = fake_lpr_path_dir(capture, 1);
};

[[noreturn]] void fail(const std::string& what, const RunOptions& options, const RunResult& run) {
  std::fprintf(stderr, "whole run: %s\nstatus %d\n--- typed\n%s\n--- out\n%s\n--- err\n%s\n", what.c_str(),
               run.status, options.input.c_str(), run.out.c_str(), run.err.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Workspace w;
  const Scenario s = scenario_of(data, size);
  const std::string yes = s.word_answers ? "Yes\n" : "y\n";
  const std::string no = s.word_answers ? "NO\n" : "n\n";

  RunOptions options;
  options.cwd = w.dir;
  options.timeout_seconds = 30;  // under the fuzzer's own -timeout, so a hang is reported as one
  options.env = {{"ASAN_OPTIONS", "exitcode=86"}, {"UBSAN_OPTIONS", "exitcode=86:halt_on_error=1"}};
  for (const char* name : {"/params.in", "/out.txt", "/printed"}) unlink((w.dir + name).c_str());

  std::string typed = s.file_input ? no + (s.output == Output::missing ? "missing.in\n" : "params.in\n") : yes;
  const std::string old_content = "old content\r\n";
  switch (s.output) {
    case Output::console: typed += yes; break;
    case Output::printer: typed += no + yes; options.env.push_back(path_with_first(w.printer)); break;
    case Output::failing_printer: typed += no + yes; options.env.push_back(path_with_first(w.failing_printer)); break;
    case Output::new_file: typed += no + no + "out.txt\n"; break;
    case Output::overwritten_file:
      typed += no + no + "out.txt\n" + yes;
      write_file(w.dir + "/out.txt", old_content);
      break;
    case Output::refused_file: typed += no + no + "out.txt\n" + no; write_file(w.dir + "/out.txt", old_content); break;
    case Output::named_by_argument: typed += no + no + "\n"; options.args = {"out.txt"}; break;
    case Output::missing: typed += no + yes; options.env.push_back({"PATH", "/nonexistent-ade1d-path"}); break;
  }
  const bool console_input = !s.file_input;
  const std::string parameters = with_line_ends(s.parameters, s);
  if (console_input) {
    typed += with_line_ends(s.parameters + s.typed_after, s);
    if (too_long(with_line_ends(s.parameters + s.typed_after, s), true)) return 0;
  } else {
    write_file(w.dir + "/params.in", parameters);
    typed += with_line_ends(s.typed_after, s);
    if (too_long(parameters, false)) return 0;
  }
  options.input = typed;

  const RunResult run = run_ade1d(options);
  const std::string problem = improper_end(run);
  if (!problem.empty()) fail(problem, options, run);

  const bool to_file = s.output == Output::new_file || s.output == Output::overwritten_file ||
                       s.output == Output::named_by_argument;
  const std::string last_record = " Stopping for final time\r\n";
  if (run.status == 0 && (to_file || s.output == Output::printer)) {
    const std::string written = read_file(w.dir + (to_file ? "/out.txt" : "/printed"));
    if (written.size() < last_record.size() || written.substr(written.size() - last_record.size()) != last_record)
      fail("a normal end without the final message last in the output", options, run);
  }
  if (s.output == Output::refused_file && (run.status != 20 || read_file(w.dir + "/out.txt") != old_content))
    fail("a refused overwrite did not stop with code 20 and leave the file alone", options, run);
  if (s.output == Output::missing && s.file_input && run.status != 10)
    fail("a missing input file did not stop with code 10", options, run);
  if (s.output == Output::missing && !s.file_input && runtime_error_of(run.err).name != "PRN")
    fail("a printer that cannot be started is not an error of PRN", options, run);
  if (s.output == Output::failing_printer && run.status == 0)
    fail("a failing printer ended the run with status 0", options, run);
  return 0;
}
