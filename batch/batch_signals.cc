/*
 * Keeps the signal state of one process in file-level variables, since a handler receives nothing
 * but the signal number. The batch notes inherited ignores first, then installs its handlers; a
 * forked run inherits those notes and replaces the handlers with its own.
 */
#include "batch/batch_signals.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>

namespace ade1d {

namespace {

constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM};
bool inherited_ignore[NSIG] = {};
int ended_runs[2] = {-1, -1};
const OutputPlan* own_output = nullptr;  // in a run's process: the staged file it writes

void handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void note_run_ended(int) {
  const int saved = errno;
  const char byte = 0;
  // A full pipe drops the byte without harm: the bytes already there wake the batch.
  [[maybe_unused]] const ssize_t n = write(ended_runs[1], &byte, 1);
  errno = saved;
}

void end_run_by_signal(int signal_number) {
  if (own_output != nullptr) discard_output(*own_output);
  // The default action is restored so that the process really dies by the signal and its parent
  // sees that in the wait status.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

const sigset_t& ending_signals() {
  static const sigset_t set = [] {
    sigset_t s;
    sigemptyset(&s);
    for (int n : ENDING_SIGNALS) sigaddset(&s, n);
    return s;
  }();
  return set;
}

void note_inherited_ignores() {
  for (int s : ENDING_SIGNALS) {
    struct sigaction inherited {};
    sigaction(s, nullptr, &inherited);
    inherited_ignore[s] = inherited.sa_handler == SIG_IGN;
  }
}

void handle_ending_signals(void (*handler)(int)) {
  for (int s : ENDING_SIGNALS) handle(s, inherited_ignore[s] ? SIG_IGN : handler);
}

int note_ended_runs() {
  if (pipe2(ended_runs, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  handle(SIGCHLD, note_run_ended);
  return ended_runs[0];
}

void clear_ended_runs_noted() {
  char bytes[64];
  // Ends when the pipe is empty only because it is non-blocking.
  while (read(ended_runs[0], bytes, sizeof bytes) > 0) {
  }
}

void end_with_the_batch(const OutputPlan& staged, pid_t batch) {
  const int death_signal = inherited_ignore[SIGTERM] ? SIGKILL : SIGTERM;
  // Set before the handlers that read it; staged must outlive them.
  own_output = &staged;
  handle_ending_signals(end_run_by_signal);
  handle(SIGCHLD, SIG_DFL);
  prctl(PR_SET_PDEATHSIG, death_signal);
  if (getppid() != batch) raise(death_signal);  // the batch ended before the line above
}

}  // namespace ade1d
