// How a run of ade1d may end, whatever it was given: by itself, with status 0, 1, 10 or 20,
// each with its own text. Shared by the robustness and fault tests and the whole-run fuzzer.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/process_testing.h"

// The run-time error on standard error: a line end, "OPERATION (name)", "- description".
struct RuntimeError {
  bool present = false;
  std::string operation;  // READ, WRITE, OPEN or REWIND
  std::string name;       // the file as opened, or CON or PRN
};
// The error that err holds, when err is exactly one run-time error in that form.
RuntimeError runtime_error_of(std::string_view err);

// A fresh directory for the files of one run, and runs of ade1d with it as their working
// directory.
struct Route {
  std::string dir = make_temp_dir();
  RunResult run(const std::string& typed, const std::vector<std::pair<std::string, std::string>>& env = {}) const;
};

// Where the results go.
enum class Results { console, printer, file };

// The channel dialog's answers, one a line: the values typed, or read from "params.in";
// the results on the console, the printer, or in a new file "out.txt".
std::string dialog_answers(bool values_from_file, Results results);

// The parameter files of two complete runs: method 1 for results on the console (it holds
// no plotting increment), method 2 for results in a file or on the printer.
std::string method1_for_console();
std::string method2_for_file();

// The text with every LF made CR LF.
std::string with_crlf(std::string_view text);
// The text without the line ends (CR and LF) at its end.
std::string without_last_line_end(std::string text);

// The last line of a run that ended normally, as it stands in a file or on the printer.
inline constexpr std::string_view FINAL_LINE = " Stopping for final time\r\n";

bool ends_with(std::string_view text, std::string_view tail);

// Empty when the run ended properly: not timed out nor killed; status 0 with the stop text
// "Stop - Program terminated." last on standard output and nothing on standard error; 1 with
// exactly one run-time error on standard error, or with the reason for a refused parameter
// file and the stop text last; 10 or 20 with "Return code 10" or "Return code 20" last.
// Otherwise what is wrong, for the test's message.
std::string improper_end(const RunResult& run);
