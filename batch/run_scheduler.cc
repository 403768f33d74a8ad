#include "batch/run_scheduler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "batch/output_name.h"
#include "batch/single_run.h"
#include "batch/staged_output.h"
#include "io/channel_output.h"
#include "io/channel_text.h"
#include "io/standard_error.h"
#include "run/progress.h"

namespace ade1d {

namespace {

struct Job {
  RunPlan plan;
  OutputPlan output;
  pid_t pid = -1;          // while the run goes on
  bool finished = false;
  int status = 0;
  std::string before;      // the batch's messages on this run: ahead of its own,
  std::string after;       // and after them
  int out_capture = -1;    // several at a time: where the run's standard output and error
  int err_capture = -1;    // wait until the runs before it are shown
};

// What a signal that ends the batch must clean up: the runs under way and their staged files.
std::vector<Job>* jobs_under_way = nullptr;

void end_batch_by_signal(int signal_number) {
  if (jobs_under_way != nullptr) {
    for (const Job& job : *jobs_under_way) {
      if (job.pid > 0 && !job.finished) kill(job.pid, SIGTERM);
      if (!job.finished) discard_output(job.output);
    }
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : ENDING_SIGNALS) sigaddset(&set, s);
  return set;
}

// Holds the ending signals off while the runs' state changes, so the cleanup sees it whole.
struct SignalsHeld {
  sigset_t previous;
  SignalsHeld() {
    const sigset_t set = ending_signals();
    sigprocmask(SIG_BLOCK, &set, &previous);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

bool exists(const std::string& name) {
  // No file has a name with a NUL byte: the system would look up the part before it.
  if (name.find('\0') != std::string::npos) return false;
  struct stat info {};
  return stat(name.c_str(), &info) == 0 || lstat(name.c_str(), &info) == 0;
}

// A file with no name, for a run's output while it waits its turn; it goes when closed.
int anonymous_file() {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) return -1;
  const int fd = fcntl(fileno(f), F_DUPFD_CLOEXEC, 0);
  std::fclose(f);
  return fd;
}

void copy_capture(int from, int to, std::string& failure) {
  if (from < 0) return;
  if (lseek(from, 0, SEEK_SET) == 0) {
    char buffer[1 << 16];
    ssize_t n;
    int error = 0;
    while ((n = read(from, buffer, sizeof buffer)) > 0) {
      if (!write_all(to, buffer, static_cast<std::size_t>(n), error) && failure.empty()) {
        failure = std::string(to == 1 ? "standard output" : "standard error") + ": cannot be written: " +
                  std::strerror(error);
        break;
      }
    }
  }
  close(from);
}

// The state of the batch: its runs, and how many are under way.
struct Batch {
  const BatchOptions* options = nullptr;
  std::vector<Job> jobs;
  bool capture = false;                         // several runs at a time: each one's output waits its turn
  ProgressMode run_progress = ProgressMode::none;  // what each run shows
  bool runs_done_line = false;                  // several at a time on a terminal: the batch shows the runs done
  int running = 0;
  int finished = 0;
  double started = 0.0;
  double last_drawn = 0.0;
};

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void set_up(Batch& b, const BatchOptions& options, const std::vector<std::string>& files) {
  b.options = &options;
  b.jobs.resize(files.size());
  b.capture = options.jobs > 1;
  for (std::size_t i = 0; i < files.size(); ++i) {
    RunPlan& plan = b.jobs[i].plan;
    plan.parameter_file = files[i];
    plan.destination = options.destination;
    plan.output_name = options.output_file.empty() ? default_output_name(files[i]) : options.output_file;
  }
  // On a terminal the line appears only where no results are shown: not between records
  // that go to the same terminal.
  const bool terminal = isatty(2) == 1 && !(options.destination == Destination::console && isatty(1) == 1);
  const bool automatic = options.progress == ProgressChoice::automatic && terminal;
  b.run_progress = options.progress == ProgressChoice::log ? ProgressMode::log
                   : automatic && !b.capture                ? ProgressMode::terminal
                                                            : ProgressMode::none;
  b.runs_done_line = automatic && b.capture;
}

// The checks before a run: a missing parameter file, an output file not to be replaced.
void prepare(const Batch& b, Job& job) {
  RunPlan& plan = job.plan;
  plan.progress = b.run_progress;
  if (!exists(plan.parameter_file)) {
    job.before = escaped_text(plan.parameter_file) + ": INPUT FILE DOES NOT EXIST OR IS NOT READABLE\n";
    job.status = 10;
    job.finished = true;
    return;
  }
  if (plan.destination != Destination::file) return;
  if (exists(plan.output_name) && !b.options->force) {
    job.before = already_exists_message(plan.output_name) + "\n";
    job.status = 20;
    job.finished = true;
    return;
  }
  job.output = plan_output(plan.output_name, b.options->force);
  plan.output_path = job.output.write_path;
  plan.output_opening = job.output.opening;
}

void start(Batch& b, Job& job) {
  const SignalsHeld held;
  prepare(b, job);
  if (job.finished) {
    ++b.finished;
    return;
  }
  if (b.capture) {
    job.out_capture = anonymous_file();
    job.err_capture = anonymous_file();
  }
  std::fflush(nullptr);
  job.pid = fork();
  if (job.pid == 0) {
    for (int s : ENDING_SIGNALS) signal(s, SIG_DFL);
    if (job.out_capture >= 0) dup2(job.out_capture, 1);
    if (job.err_capture >= 0) dup2(job.err_capture, 2);
    const sigset_t none = [] {
      sigset_t set;
      sigemptyset(&set);
      return set;
    }();
    sigprocmask(SIG_SETMASK, &none, nullptr);
    make_run(job.plan);
  }
  if (job.pid < 0) {
    job.after = escaped_text(job.plan.parameter_file) + ": the run cannot be started: " + std::strerror(errno) + "\n";
    discard_output(job.output);
    job.status = 1;
    job.finished = true;
    ++b.finished;
    return;
  }
  ++b.running;
}

// The run's end: its status, and its output put in place only when it ended normally.
void finish(Batch& b, Job& job, int wait_status) {
  const SignalsHeld held;
  --b.running;
  ++b.finished;
  job.finished = true;
  if (WIFSIGNALED(wait_status)) {
    job.status = 128 + WTERMSIG(wait_status);
    job.after = escaped_text(job.plan.parameter_file) + ": the run was ended by signal " +
                std::to_string(WTERMSIG(wait_status)) + " (" + strsignal(WTERMSIG(wait_status)) + ")\n";
  } else {
    job.status = WEXITSTATUS(wait_status);
  }
  if (job.status != 0) {
    discard_output(job.output);
    return;
  }
  std::string message;
  job.status = publish_output(job.output, message);
  if (job.status != 0) job.after += message + "\n";
}

void reap_one(Batch& b) {
  int wait_status = 0;
  pid_t pid;
  while ((pid = waitpid(-1, &wait_status, 0)) < 0 && errno == EINTR) {
  }
  if (pid < 0) return;
  for (Job& job : b.jobs) {
    if (job.pid == pid && !job.finished) {
      finish(b, job, wait_status);
      return;
    }
  }
}

// A finished run's messages and results, in the order of the parameter files.
void show(Job& job) {
  std::string failure;
  write_standard_error(job.before);
  erase_progress_line();
  copy_capture(job.out_capture, 1, failure);
  copy_capture(job.err_capture, 2, failure);
  job.out_capture = job.err_capture = -1;
  if (!failure.empty()) {
    job.after += "ade1d-run: " + failure + "\n";
    if (job.status == 0) job.status = 1;
  }
  write_standard_error(job.after);
}

// Several runs at a time on a terminal: how many are done, redrawn at most four times a second.
void draw_runs_done(Batch& b) {
  const double now = now_seconds();
  if (!b.runs_done_line || now - b.started < 1.0 || now - b.last_drawn < 0.25) return;
  b.last_drawn = now;
  const auto total = static_cast<int64_t>(b.jobs.size());
  std::string text = "ade1d-run: " + std::to_string(b.finished) + " of " + std::to_string(total) + " runs done, ";
  append_times(text, b.finished, total, now - b.started);
  draw_progress_line(text);
}

}  // namespace

int run_batch(const BatchOptions& options, const std::vector<std::string>& parameter_files) {
  Batch b;
  set_up(b, options, parameter_files);
  b.started = b.last_drawn = now_seconds();
  jobs_under_way = &b.jobs;
  for (int s : ENDING_SIGNALS) signal(s, end_batch_by_signal);
  // Runs that wait to be shown each keep a file open: a few beyond those running.
  const std::size_t ahead = static_cast<std::size_t>(options.jobs) + 32;
  std::size_t next_start = 0, next_shown = 0;
  int worst = 0;
  while (next_shown < b.jobs.size()) {
    while (next_shown < b.jobs.size() && b.jobs[next_shown].finished) {
      show(b.jobs[next_shown]);
      if (b.jobs[next_shown].status > worst) worst = b.jobs[next_shown].status;
      ++next_shown;
    }
    // One at a time, a run writes straight to standard output and error, so it starts only
    // once everything before it is shown.
    while (next_start < b.jobs.size() && b.running < options.jobs &&
           (b.capture ? next_start < next_shown + ahead : next_start == next_shown)) {
      Job& job = b.jobs[next_start++];
      start(b, job);
      if (!b.capture && job.finished) break;
    }
    if (b.running > 0) {
      reap_one(b);
      draw_runs_done(b);
    }
  }
  erase_progress_line();
  jobs_under_way = nullptr;
  return worst;
}

}  // namespace ade1d
