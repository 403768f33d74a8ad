/*
 * Judges how a run of ade1d ended and builds the typed input for such runs. Answers from
 * dialog_answers go to Route::run, and its RunResult goes to improper_end, which picks the proof
 * to demand by exit status. The checks work on string views and compare bytes, so a missing or
 * extra line end counts as a difference.
 */
#include "e2e/robustness_testing.h"

namespace {

// The line at the start of text, without its line end (CR LF or LF), and the rest after it.
bool take_line(std::string_view& text, std::string_view& line) {
  const auto lf = text.find('\n');
  // Text without a line feed is not a line: both arguments stay as they were, so an unfinished
  // last line is refused.
  if (lf == std::string_view::npos) return false;
  line = text.substr(0, lf);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  text.remove_prefix(lf + 1);
  return true;
}

// The stop text comes last; a console line still open when it came ends after it.
bool ends_with_stop_text(std::string_view out, std::string_view text) {
  const std::string last = std::string(text) + "\r\n";
  return ends_with(out, last) || ends_with(out, last + "\r\n");
}

// A refused parameter file shows why on the console, just before the stop text.
bool refused_with_reason(std::string_view out) {
  const std::string_view stop = "Stop - Program terminated.";
  // The last occurrence is taken, so the text examined is what came just before the final stop.
  const auto at = out.rfind(stop);
  if (at == std::string_view::npos) return false;
  std::string_view before = out.substr(0, at);
  while (!before.empty() && (before.back() == '\n' || before.back() == '\r')) before.remove_suffix(1);
  for (std::string_view reason :
       {"The number of grid points exceeds 100", "The number of grid points must be at least 2",
        "The time increment must be greater than 0", "The run needs more than 2147483647 time steps"})
    if (ends_with(before, reason)) return true;
  return false;
}

}  // namespace

RunResult Route::run(const std::string& typed, const std::vector<std::pair<std::string, std::string>>& env) const {
  return run_ade1d({.input = typed, .cwd = dir, .env = env});
}

std::string dialog_answers(bool values_from_file, Results results) {
  std::string answers = values_from_file ? "n\nparams.in\n" : "y\n";
  // Each "n" declines one destination and moves to the next question, so a file needs two before
  // its name.
  switch (results) {
    case Results::console: return answers + "y\n";
    case Results::printer: return answers + "n\ny\n";
    case Results::file: return answers + "n\nn\nout.txt\n";
  }
  return answers;
}

// The macro must be a string literal, since it is joined to the path at compile time.
std::string method1_for_console() { return read_file(ADE1D_SOURCE_DIR "/e2e/robustness_method1.in"); }
std::string method2_for_file() { return read_file(ADE1D_SOURCE_DIR "/e2e/robustness_method2.in"); }

std::string with_crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    // A CR is added even where one already stands, so CR LF input would become CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string without_last_line_end(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool ends_with(std::string_view text, std::string_view tail) {
  // The size test must come first: with a shorter text the subtraction would wrap and substr would
  // throw.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

RuntimeError runtime_error_of(std::string_view err) {
  std::string_view first, named, described;
  // Each call consumes one line from err, so the order is fixed, and anything left after the third
  // line rejects the whole.
  if (!take_line(err, first) || !first.empty() || !take_line(err, named) || !take_line(err, described) ||
      !err.empty())
    return {};
  const auto open = named.find(" (");
  if (open == std::string_view::npos || named.back() != ')' || described.substr(0, 2) != "- ") return {};
  const std::string_view operation = named.substr(0, open);
  if (operation != "READ" && operation != "WRITE" && operation != "OPEN" && operation != "REWIND") return {};
  // For "OPEN (x.in)", open is 4 and the size 11, so 4 characters from index 6 give "x.in".
  return {true, std::string(operation), std::string(named.substr(open + 2, named.size() - open - 3))};
}

std::string improper_end(const RunResult& run) {
  if (run.timed_out) return "timed out";
  const bool quiet = run.err.empty();
  switch (run.status) {
    case 0:
      if (quiet && ends_with_stop_text(run.out, "Stop - Program terminated.")) return {};
      return "status 0 without the stop text last, or with standard error: " + run.err;
    case 1:
      // Status 1 has two proper endings: a refusal leaves standard error empty, while a run-time
      // error must fill it.
      if (quiet && ends_with_stop_text(run.out, "Stop - Program terminated.") && refused_with_reason(run.out))
        return {};
      if (runtime_error_of(run.err).present) return {};
      return "status 1 without a run-time error on standard error: [" + run.err + "]";
    case 10:
    case 20:
      if (quiet && ends_with_stop_text(run.out, "Return code " + std::to_string(run.status))) return {};
      return "status " + std::to_string(run.status) + " without its return code last";
    default:
      return "status " + std::to_string(run.status) + ", standard error: " + run.err;
  }
}
