#include "batch/run_scheduler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "batch/batch_signals.h"
#include "batch/output_name.h"
#include "batch/run_capture.h"
#include "batch/single_run.h"
#include "batch/staged_output.h"
#include "io/channel_text.h"
#include "io/channels.h"
#include "io/standard_error.h"
#include "run/progress.h"

namespace ade1d {

namespace {

struct Job {
  RunPlan plan;
  OutputPlan output;
  pid_t pid = -1;          // once started
  bool finished = false;   // its status known: ended, or refused before it started
  int status = 0;
  std::string before;      // the batch's messages on this run: ahead of its own,
  std::string after;       // and after them
  Capture out, err;        // its standard output and error (out alone when they are one file)
  int printer_turn = -1;   // the printer: held until the run's turn, then closed
  bool shown = false;      // its turn has begun: what it writes goes straight through
};

// The state of the batch: its runs in the order of the files, and where each stands.
struct Batch {
  const BatchOptions* options = nullptr;
  std::vector<Job> jobs;
  StepCounter* counters = nullptr;  // one a run, in memory shared with the runs
  bool one_file = false;            // standard output and error are one file
  bool progress_line = false;       // on a terminal: the batch draws the steps of every run
  ProgressMode run_progress = ProgressMode::none;
  int running = 0;
  std::size_t next_start = 0;       // the runs before it have been started (or refused)
  std::size_t next_shown = 0;       // the run whose turn it is
  bool short_of_descriptors = false;  // a run waits to start until another frees some
  double started = 0.0;
  double last_drawn = 0.0;
  int worst = 0;
};

Batch* batch_under_way = nullptr;
int ended_runs = -1;  // readable once a run has ended

// A signal that ends the batch: its runs ended, their staged files removed, the progress
// line erased; then the batch ends by the signal.
void end_batch_by_signal(int signal_number) {
  if (batch_under_way != nullptr) {
    for (const Job& job : batch_under_way->jobs) {
      if (job.pid > 0 && !job.finished) kill(job.pid, SIGTERM);
      if (!job.finished) discard_output(job.output);
    }
  }
  erase_progress_line();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

bool exists(const std::string& name) {
  // No file has a name with a NUL byte: the system would look up the part before it.
  if (name.find('\0') != std::string::npos) return false;
  struct stat info {};
  return stat(name.c_str(), &info) == 0 || lstat(name.c_str(), &info) == 0;
}

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool same_file(int a, int b) {
  struct stat x {}, y {};
  return fstat(a, &x) == 0 && fstat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

StepCounter* shared_counters(std::size_t count) {
  void* memory = mmap(nullptr, count * sizeof(StepCounter), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  auto* counters = static_cast<StepCounter*>(memory);
  for (std::size_t i = 0; i < count; ++i) new (&counters[i]) StepCounter;
  return counters;
}

void set_up(Batch& b, const BatchOptions& options, const std::vector<std::string>& files) {
  b.options = &options;
  b.jobs.resize(files.size());
  b.one_file = same_file(1, 2);
  for (std::size_t i = 0; i < files.size(); ++i) {
    Job& job = b.jobs[i];
    job.plan.parameter_file = files[i];
    job.plan.destination = options.destination;
    job.plan.output_name = options.output_file.empty() ? default_output_name(files[i]) : options.output_file;
    job.err.to = 2;
  }
  // On a terminal the line appears only where no results are shown: not between records
  // that go to the same terminal.
  const bool terminal = isatty(2) == 1 && !(options.destination == Destination::console && isatty(1) == 1);
  if (options.progress == ProgressChoice::log) {
    b.run_progress = ProgressMode::log;
  } else if (options.progress == ProgressChoice::automatic && terminal) {
    b.counters = shared_counters(files.size());
    b.progress_line = b.counters != nullptr;
    b.run_progress = b.progress_line ? ProgressMode::counter : ProgressMode::none;
  }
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
    job.before = format_diagnostic(already_exists(plan.output_name)) + "\n";
    job.status = 20;
    job.finished = true;
    return;
  }
  job.output = plan_output(plan.output_name, b.options->force);
  plan.output_path = job.output.write_path;
  plan.output_opening = job.output.opening;
}

// The pipes a run writes into: its standard output, its standard error unless that is the
// same file, its printer's turn. False with errno set when they cannot all be made.
struct RunPipes {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  int turn[2] = {-1, -1};
};

void close_pipes(RunPipes& p) {
  for (int* pair : {p.out, p.err, p.turn}) {
    for (int i = 0; i < 2; ++i) {
      if (pair[i] >= 0) close(pair[i]);
      pair[i] = -1;
    }
  }
}

bool make_pipes(const Batch& b, RunPipes& p) {
  const bool made = pipe2(p.out, O_CLOEXEC) == 0 && (b.one_file || pipe2(p.err, O_CLOEXEC) == 0) &&
                    (b.options->destination != Destination::printer || pipe2(p.turn, O_CLOEXEC) == 0);
  if (made) return true;
  const int error = errno;
  close_pipes(p);
  errno = error;
  return false;
}

// In the new process: it ends with the batch, its standard output and error are the pipes
// and the printer's turn descriptor 3; then the run, which never returns.
[[noreturn]] void be_the_run(Job& job, RunPipes& p, pid_t batch) {
  end_with_the_batch(job.output, batch);
  dup2(p.out[1], 1);
  dup2(p.err[1] >= 0 ? p.err[1] : p.out[1], 2);
  int next = 3;
  if (p.turn[0] >= 0) {
    dup2(p.turn[0], next);
    fcntl(next, F_SETFD, FD_CLOEXEC);
    job.plan.printer_turn = next++;
  }
  // The batch's descriptors are not the run's: its files would find fewer left.
  close_range(static_cast<unsigned>(next), ~0U, 0);
  const sigset_t none = [] {
    sigset_t set;
    sigemptyset(&set);
    return set;
  }();
  sigprocmask(SIG_SETMASK, &none, nullptr);
  make_run(job.plan);
}

// False when the run must wait for descriptors another run frees; else it has started or
// is finished (refused, or not startable, with its message).
bool start(Batch& b, std::size_t index) {
  Job& job = b.jobs[index];
  RunPipes p;
  if (!make_pipes(b, p)) {
    const int error = errno;
    // Runs under way or waiting their turn hold descriptors, and free them as they end.
    if ((error == EMFILE || error == ENFILE) && index > b.next_shown) {
      b.short_of_descriptors = true;
      return false;
    }
    job.after = escaped_text(job.plan.parameter_file) + ": the run cannot be started: " + std::strerror(error) + "\n";
    job.status = 1;
    job.finished = true;
    return true;
  }
  const SignalsHeld held;
  prepare(b, job);
  if (job.finished) {
    close_pipes(p);
    return true;
  }
  job.plan.counter = b.counters != nullptr ? &b.counters[index] : nullptr;
  std::fflush(nullptr);
  const pid_t batch = getpid();
  job.pid = fork();
  if (job.pid == 0) be_the_run(job, p, batch);
  if (job.pid < 0) {
    job.after = escaped_text(job.plan.parameter_file) + ": the run cannot be started: " + std::strerror(errno) + "\n";
    close_pipes(p);
    discard_output(job.output);
    job.status = 1;
    job.finished = true;
    return true;
  }
  job.out.pipe = p.out[0];
  job.err.pipe = p.err[0];
  job.printer_turn = p.turn[1];
  p.out[0] = p.err[0] = p.turn[1] = -1;
  close_pipes(p);  // the run's ends
  for (const int fd : {job.out.pipe, job.err.pipe}) {
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  ++b.running;
  return true;
}

// The run's end: its status, and its output put in place only when it ended normally.
void finish(Batch& b, Job& job, int wait_status) {
  const SignalsHeld held;
  --b.running;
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
  Diagnostic fault;
  job.status = publish_output(job.output, fault);
  if (job.status != 0) job.after += format_diagnostic(fault) + "\n";
}

void reap_ended(Batch& b) {
  clear_ended_runs_noted();
  int wait_status = 0;
  pid_t pid;
  while ((pid = waitpid(-1, &wait_status, WNOHANG)) > 0) {
    for (Job& job : b.jobs) {
      if (job.pid == pid && !job.finished) {
        finish(b, job, wait_status);
        b.short_of_descriptors = false;
        break;
      }
    }
  }
}

// The runs whose turn has come, in the order of the files: the batch's messages on each,
// what it wrote while it waited, and, once it has ended and closed its pipes, the rest.
void show_in_turn(Batch& b) {
  while (b.next_shown < b.next_start) {
    Job& job = b.jobs[b.next_shown];
    if (!job.shown) {
      job.shown = true;
      write_standard_error(job.before);
      write_kept(job.out);
      write_kept(job.err);
      if (job.printer_turn >= 0) close(job.printer_turn);  // the runs before it have spooled theirs
      job.printer_turn = -1;
    }
    if (!job.finished || job.out.pipe >= 0 || job.err.pipe >= 0) return;
    if (job.out.write_error != 0) {
      job.after = escaped_text(job.plan.parameter_file) + ": the results cannot be written to standard output: " +
                  std::strerror(job.out.write_error) + "\n" + job.after;
      if (job.status == 0) job.status = 1;
    }
    write_standard_error(job.after);
    close_capture(job.out);
    close_capture(job.err);
    if (job.status > b.worst) b.worst = job.status;
    ++b.next_shown;
    b.short_of_descriptors = false;
  }
}

// Starts runs while fewer than -j are under way. Runs that wait their turn each keep
// their bytes, so at most a few beyond those running are started ahead of it.
void start_runs(Batch& b) {
  const std::size_t ahead = static_cast<std::size_t>(b.options->jobs) + 32;
  while (!b.short_of_descriptors && b.next_start < b.jobs.size() && b.running < b.options->jobs &&
         b.next_start < b.next_shown + ahead) {
    if (!start(b, b.next_start)) return;
    ++b.next_start;
    show_in_turn(b);
  }
}

// Several runs together: the steps of those done and under way.
BatchSteps batch_steps(const Batch& b) {
  BatchSteps steps;
  steps.runs = static_cast<int64_t>(b.jobs.size());
  for (std::size_t i = 0; i < b.jobs.size(); ++i) {
    const int64_t total = b.counters[i].total.load(std::memory_order_relaxed);
    const int64_t done = b.counters[i].done.load(std::memory_order_relaxed);
    if (b.jobs[i].finished) {
      const int64_t taken = b.jobs[i].status == 0 ? total : done;
      ++steps.runs_done;
      ++steps.runs_known;
      steps.steps_done += taken;
      steps.steps_known += taken;
    } else if (total > 0) {
      ++steps.runs_known;
      steps.steps_done += done;
      steps.steps_known += total;
    }
  }
  return steps;
}

// On a terminal, once the batch has taken a second: redrawn four times a second.
constexpr double FIRST_DRAW_SECONDS = 1.0;
constexpr double REDRAW_SECONDS = 0.25;

void draw_progress(Batch& b) {
  const double now = now_seconds();
  if (!b.progress_line || now - b.started < FIRST_DRAW_SECONDS || now - b.last_drawn < REDRAW_SECONDS) return;
  b.last_drawn = now;
  std::string text;
  if (b.jobs.size() == 1) {
    const int64_t total = b.counters[0].total.load(std::memory_order_relaxed);
    if (total == 0) return;
    set_progress_text(text, escaped_text(b.jobs[0].plan.parameter_file),
                      b.counters[0].done.load(std::memory_order_relaxed), total, now - b.started);
  } else {
    set_batch_progress_text(text, batch_steps(b), now - b.started);
  }
  draw_progress_line(text);
}

// Waits for a run's bytes, a run's end or the next redraw, and takes what came.
void wait_for_runs(Batch& b) {
  std::vector<pollfd> fds{{ended_runs, POLLIN, 0}};
  std::vector<Capture*> captures{nullptr};
  for (std::size_t i = b.next_shown; i < b.next_start; ++i) {
    const bool turn = i == b.next_shown;
    for (Capture* c : {&b.jobs[i].out, &b.jobs[i].err}) {
      if (!wants_reading(*c, turn)) continue;
      fds.push_back({c->pipe, POLLIN, 0});
      captures.push_back(c);
    }
  }
  int timeout = -1;
  if (b.progress_line) {
    const double due = std::max(b.started + FIRST_DRAW_SECONDS, b.last_drawn + REDRAW_SECONDS) - now_seconds();
    timeout = due <= 0.0 ? 0 : static_cast<int>(due * 1000.0) + 1;
  }
  if (poll(fds.data(), fds.size(), timeout) > 0) {
    for (std::size_t k = 1; k < fds.size(); ++k) {
      if (fds[k].revents == 0) continue;
      const Capture* c = captures[k];
      const bool turn = c == &b.jobs[b.next_shown].out || c == &b.jobs[b.next_shown].err;
      take_capture(*captures[k], turn);
    }
  }
  reap_ended(b);
}

}  // namespace

int run_batch(const BatchOptions& options, const std::vector<std::string>& parameter_files) {
  hold_standard_descriptors();
  note_inherited_ignores();
  Batch b;
  set_up(b, options, parameter_files);
  b.started = b.last_drawn = now_seconds();
  ended_runs = note_ended_runs();
  if (ended_runs < 0) {
    write_standard_error("ade1d-run: the runs cannot be started: " + std::string(std::strerror(errno)) + "\n");
    return 1;
  }
  batch_under_way = &b;
  handle_ending_signals(end_batch_by_signal);
  while (b.next_shown < b.jobs.size()) {
    start_runs(b);
    show_in_turn(b);
    if (b.next_shown == b.jobs.size()) break;
    wait_for_runs(b);
    show_in_turn(b);
    draw_progress(b);
  }
  erase_progress_line();
  batch_under_way = nullptr;
  return b.worst;
}

}  // namespace ade1d
