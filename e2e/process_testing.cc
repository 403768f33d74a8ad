#include "e2e/process_testing.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Meant for the harness's own system calls: a failure aborts the whole test process instead of
// showing up in a RunResult. Call it straight after the system call, as perror prints the current
// errno.
void check(bool ok, const char* what) {
  if (ok) return;
  std::perror(what);
  std::abort();
}

// Everything the child needs is built before the fork: after it, only system calls.
struct ChildPlan {
  std::vector<std::string> strings;
  // Points into strings, as envp does into env_strings. Growing either string vector afterwards
  // could move the text and leave these pointers dangling.
  std::vector<char*> argv;
  std::vector<std::string> env_strings;
  std::vector<char*> envp;
};

void build_plan(ChildPlan& plan, const std::string& path, const RunOptions& options) {
  plan.strings.push_back(path);
  plan.strings.insert(plan.strings.end(), options.args.begin(), options.args.end());
  for (auto& s : plan.strings) plan.argv.push_back(s.data());
  plan.argv.push_back(nullptr);
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    // An entry "PATH=/bin" gives the key "PATH"; an entry without '=' is its own key, since substr
    // then takes it whole.
    const std::string key = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [k, v] : options.env) replaced = replaced || k == key;
    for (const std::string& k : options.env_removed) replaced = replaced || k == key;
    if (!replaced) plan.env_strings.push_back(entry);
  }
  // Added after the filtering, so a name in both env and env_removed still reaches the child, with
  // the value from env.
  for (const auto& [k, v] : options.env) plan.env_strings.push_back(k + "=" + v);
  for (auto& s : plan.env_strings) plan.envp.push_back(s.data());
  plan.envp.push_back(nullptr);
}

[[noreturn]] void exec_child(const ChildPlan& plan, const RunOptions& options) {
  // An ignored signal would stay ignored across exec.
  signal(SIGPIPE, SIG_DFL);
  // With the default action, a write past file_size_limit can end the child by signal, which
  // decode_status reports as 128 plus its number.
  signal(SIGXFSZ, SIG_DFL);
  if (options.file_size_limit > 0) {
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
  }
  // This precedes execve, so a relative program path is looked up from cwd. The codes 124 to 127
  // come back as an ordinary status, and _exit leaves the stdio buffers copied from the parent
  // unflushed.
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
  execve(plan.argv[0], plan.argv.data(), plan.envp.data());
  _exit(127);
}

int decode_status(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  // A child killed by SIGKILL (9) gives 137, the same value as one that exits with 137 itself.
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

// Appends what is readable now; false at the end of the stream (or an error).
bool drain(int fd, std::string& to) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      to.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN appears only on a non-blocking descriptor; on a blocking one the read would hang here
    // once the data ran out.
    if (n < 0 && errno == EAGAIN) return true;
    return false;
  }
}

void set_nonblocking(int fd) { check(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0, "fcntl"); }

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Clamped because poll takes a negative timeout as "wait forever". Fractions are cut, so 0.9 ms
  // left already counts as 0.
  return left < 0 ? 0 : static_cast<int>(left);
}

RunResult run_piped(const ChildPlan& plan, const RunOptions& options) {
  int in[2], out[2], err[2];
  // The close-on-exec flag is not copied by dup2, so descriptors 0 to 2 survive execve while the
  // originals go. Otherwise the child would hold the writing end of its own input and never see it
  // end.
  check(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0, "pipe2");
  bool out_open = true, err_open = true;
  if (options.stdout_unread) {
    close(out[0]);  // before the fork, so no process holds the reading end
    out_open = false;
  }
  const pid_t pid = fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    if (options.stdin_closed) {
      close(0);
    } else {
      dup2(in[0], 0);
    }
    if (!options.stdout_path.empty()) {
      // Opened before exec_child changes directory, so a relative path starts from the parent's.
      // Without O_CREAT the file must already exist, or the status is 125.
      const int fd = open(options.stdout_path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) _exit(125);
      dup2(fd, 1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    exec_child(plan, options);
  }
  close(in[0]);
  // The parent must drop its copies of the writing ends, or the streams would never reach their
  // end and the loop below would run until the timeout.
  close(out[1]);
  close(err[1]);
  // A blocking write to a full pipe could deadlock with a child that is itself blocked writing
  // output nobody reads.
  set_nonblocking(in[1]);
  if (out_open) set_nonblocking(out[0]);
  set_nonblocking(err[0]);

  RunResult result;
  const auto deadline = Clock::now() + std::chrono::seconds(options.timeout_seconds);
  std::size_t written = 0;
  int to_child = in[1];
  if (options.stdin_closed || options.input.empty()) {
    close(to_child);
    to_child = -1;
  }
  while (out_open || err_open) {
    // poll skips entries whose descriptor is -1, which is how finished streams drop out.
    pollfd fds[3] = {{out_open ? out[0] : -1, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0}, {to_child, POLLOUT, 0}};
    const int ready = poll(fds, 3, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      kill(pid, SIGKILL);
      result.timed_out = true;
      break;
    }
    // Tests for any event, not just POLLIN: a closed, empty pipe may report only a hangup, and
    // drain must then see the end.
    if (fds[0].revents != 0) out_open = drain(out[0], result.out);
    if (fds[1].revents != 0) err_open = drain(err[0], result.err);
    if (to_child >= 0 && fds[2].revents != 0) {
      const ssize_t n = write(to_child, options.input.data() + written, options.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // If a write takes 65536 of 100000 bytes, the next starts at offset 65536 with 34464 left.
      // Once all is written, closing gives the child its end of input; a child that stopped
      // reading causes EPIPE, and the rest is dropped.
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == options.input.size()) {
        close(to_child);
        to_child = -1;
      }
    }
  }
  if (to_child >= 0) close(to_child);
  if (!options.stdout_unread) close(out[0]);
  close(err[0]);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  result.status = decode_status(wstatus);
  return result;
}

// True when the child sits in a read of its standard input. /proc/PID/syscall shows the
// system call and its arguments; without it, a sleeping child is taken to be reading.
bool waiting_in_read(pid_t pid, bool& exact) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid));
  std::ifstream syscall(path);
  std::string number, fd;
  // A child that is currently running yields the single word "running", so the second extraction
  // fails and the stat check below decides.
  if (syscall >> number >> fd) {
    exact = true;
    return number == "0" && fd == "0x0";
  }
  exact = false;
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  std::ifstream stat(path);
  std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program name stands in parentheses and may contain ')' itself, so the last one counts: in
  // "42 (a) b) S 1" the state is two characters after it.
  const auto close_paren = content.rfind(')');
  return close_paren != std::string::npos && close_paren + 2 < content.size() && content[close_paren + 2] == 'S';
}

// "a\nb" and "a\nb\n" both give two lines, "\n" gives one empty line, and empty input gives none.
std::vector<std::string> typed_lines(const std::string& input) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < input.size()) {
    const auto end = input.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(input.substr(start));
      break;
    }
    lines.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

RunResult run_on_terminal(const ChildPlan& plan, const RunOptions& options) {
  int master = -1, slave = -1;
  check(openpty(&master, &slave, nullptr, nullptr, nullptr) == 0, "openpty");
  termios mode{};
  check(tcgetattr(slave, &mode) == 0, "tcgetattr");
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Line mode makes the terminal act on the end-of-input key. The mode is set before the fork, so
  // the child never sees another.
  mode.c_lflag |= ICANON | ECHO;
  check(tcsetattr(slave, TCSANOW, &mode) == 0, "tcsetattr");
  const char end_of_input = static_cast<char>(mode.c_cc[VEOF]);
  int err[2];
  check(pipe2(err, O_CLOEXEC) == 0, "pipe2");
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);

  const pid_t pid = fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    // Only a session leader can take a terminal as its controlling one, so this must come before
    // TIOCSCTTY.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(options.stderr_terminal ? slave : err[1], 2);
    exec_child(plan, options);
  }
  close(err[1]);
  set_nonblocking(master);
  set_nonblocking(err[0]);
  // The parent keeps the slave open to see whether a typed line has been consumed.

  RunResult result;
  const auto deadline = Clock::now() + std::chrono::seconds(options.timeout_seconds);
  const std::vector<std::string> lines = typed_lines(options.input);
  std::size_t next_line = 0;
  auto last_activity = Clock::now();
  bool err_open = true;
  int wstatus = 0;
  for (;;) {
    if (waitpid(pid, &wstatus, WNOHANG) == pid) break;
    if (remaining_ms(deadline) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      result.timed_out = true;
      break;
    }
    pollfd fds[2] = {{master, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0}};
    if (poll(fds, 2, 10) > 0) {
      const std::size_t before = result.out.size() + result.err.size();
      // The result is ignored because the parent's open slave keeps the terminal from hanging up;
      // waitpid ends this loop.
      if (fds[0].revents != 0) drain(master, result.out);
      if (fds[1].revents != 0) err_open = drain(err[0], result.err);
      if (result.out.size() + result.err.size() != before) last_activity = Clock::now();
      continue;
    }
    int unread = 0;
    ioctl(slave, FIONREAD, &unread);
    bool exact = false;
    const bool reading = unread == 0 && waiting_in_read(pid, exact);
    const auto quiet = Clock::now() - last_activity;
    // Typing waits for a quiet spell, so that pending output is collected before the echo. A child
    // merely seen asleep must be quiet for 150 ms, one known to be reading for 30 ms.
    if (!reading || quiet < std::chrono::milliseconds(exact ? 30 : 150)) continue;
    std::string typed = next_line < lines.size() ? lines[next_line++] + "\n" : std::string(1, end_of_input);
    check(write(master, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size()), "write to terminal");
    last_activity = Clock::now();
  }
  // Output written just before the exit may still be in the terminal's buffer.
  drain(master, result.out);
  // The standard error pipe ends when the child (and anything it started) has gone.
  while (err_open) {
    pollfd fd{err[0], POLLIN, 0};
    // The extra second leaves time to collect errors even after a timeout, when remaining_ms is 0,
    // yet bounds the wait if a surviving descendant holds the pipe.
    if (poll(&fd, 1, remaining_ms(deadline) + 1000) <= 0) break;
    err_open = drain(err[0], result.err);
  }
  close(err[0]);
  close(master);
  close(slave);
  result.status = decode_status(wstatus);
  return result;
}

}  // namespace

RunResult run_binary(const std::string& path, const RunOptions& options) {
  signal(SIGPIPE, SIG_IGN);  // a child that stops reading its input must not end the test
  ChildPlan plan;
  build_plan(plan, path, options);
  return options.terminal ? run_on_terminal(plan, options) : run_piped(plan, options);
}

RunResult run_ade1d(const RunOptions& options) { return run_binary(ADE1D_BINARY, options); }
RunResult run_ade1d_run(const RunOptions& options) { return run_binary(ADE1D_RUN_BINARY, options); }

namespace {
std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  // A quote cannot be escaped inside single quotes, so each one closes the string, adds \' and
  // reopens it: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
}  // namespace

std::string fake_lpr_path_dir(const std::string& capture_file, int exit_status) {
  const std::string dir = make_temp_dir();
  const std::string lpr = dir + "/lpr";
  // exec replaces the shell, so the caller of lpr gets fake_lpr's exit status directly.
  write_file(lpr, "#!/bin/sh\nexec " + shell_quoted(std::string(ADE1D_SOURCE_DIR) + "/e2e/fake_lpr") + " " +
                      shell_quoted(capture_file) + " " + std::to_string(exit_status) + "\n");
  check(chmod(lpr.c_str(), 0755) == 0, "chmod");
  return dir;
}

std::pair<std::string, std::string> path_with_first(const std::string& dir) {
  const char* path = std::getenv("PATH");
  // With dir "/tmp/x" and PATH "/bin" the value is "/tmp/x:/bin". The pair belongs in
  // RunOptions::env, where it replaces the inherited PATH; the parent's own stays as it is.
  return {"PATH", dir + ":" + (path != nullptr ? path : "/usr/bin:/bin")};
}
