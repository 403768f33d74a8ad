// Runs a built program as a child process for end-to-end tests: through pipes, or with
// its standard input and output on a pseudo-terminal where typed lines are answered only
// when the program waits in a read; a fake printer spooler.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "testing/file_testing.h"  // make_temp_dir, read_file, write_file, files_in

struct RunOptions {
  std::vector<std::string> args{};  // after the program name
  // Pipe mode: the bytes on standard input, which is then at its end.
  // Terminal mode: lines (split at LF, the LF not typed as part of the line), each typed
  // with a LF when the program next waits reading its standard input; once they are all
  // typed, the next wait gets the end-of-input key (VEOF).
  std::string input{};
  bool stdin_closed = false;  // pipe mode: descriptor 0 is not open at all in the child
  bool stdout_unread = false; // pipe mode: standard output is a pipe whose reading end is closed
  std::string stdout_path{};  // pipe mode: standard output opened for writing on this file instead
  bool terminal = false;      // standard input and output on one pseudo-terminal
  std::string cwd{};          // working directory of the child; empty: the parent's
  std::vector<std::pair<std::string, std::string>> env{};  // added to, or replacing, the parent's
  int timeout_seconds = 30;
  std::vector<std::string> env_removed{};  // names taken out of the parent's environment
  long file_size_limit = 0;  // above 0: the child's limit on the size of a file it writes, in bytes
  bool stderr_terminal = false;  // terminal mode: standard error on the terminal too, its bytes in out
};

// out: pipe mode, the bytes written to standard output; terminal mode, the bytes read
// from the terminal, which are exactly the program's output with the echo of each typed
// line inserted where it was typed, echoed as the line's bytes and one LF (no CR: output
// processing is off, so the program's own CR LF pass unchanged too). err: standard
// error, always a pipe. status: the exit code, or 128 + the signal that ended the child.
struct RunResult {
  std::string out;
  std::string err;
  int status = -1;
  bool timed_out = false;  // killed at the timeout; status then 128 + SIGKILL
};

RunResult run_binary(const std::string& path, const RunOptions& options);
// run_binary on the built ade1d (ADE1D_BINARY).
RunResult run_ade1d(const RunOptions& options);
// run_binary on the built ade1d-run (ADE1D_RUN_BINARY), its arguments those of options.
RunResult run_ade1d_run(const RunOptions& options);

// A fresh directory, to put first on PATH, holding an `lpr` that copies its standard
// input to capture_file and then exits with exit_status.
std::string fake_lpr_path_dir(const std::string& capture_file, int exit_status = 0);

// The environment entry that puts dir first on the parent's PATH.
std::pair<std::string, std::string> path_with_first(const std::string& dir);
