#include "cli/temporary_guard.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace ade1d {

namespace {

constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
// More than the outputs of any one command: ade1d-plot writes three at most.
constexpr int SLOTS = 16;

// Fixed storage, so the handler reads nothing that an allocation could be moving. A slot's
// path is complete before the slot is marked in use, and marked free before it is reused.
char guarded_paths[SLOTS][PATH_MAX];
volatile sig_atomic_t in_use[SLOTS];

void end_by_signal(int signal_number) {
  for (int i = 0; i < SLOTS; ++i) {
    if (in_use[i]) unlink(guarded_paths[i]);
  }
  // The signal is held while its handler runs: raised again, it ends the program with
  // its default action as soon as the handler returns.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : ENDING_SIGNALS) sigaddset(&set, s);
  return set;
}

}  // namespace

void remove_temporaries_on_signals() {
  struct sigaction action {};
  action.sa_handler = end_by_signal;
  action.sa_mask = ending_signal_set();
  for (int s : ENDING_SIGNALS) {
    struct sigaction inherited {};
    if (sigaction(s, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
}

int guard_temporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < SLOTS; ++i) {
    if (in_use[i]) continue;
    std::memcpy(guarded_paths[i], path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    in_use[i] = 1;
    return i;
  }
  return -1;
}

void release_temporary(int slot) {
  if (slot >= 0 && slot < SLOTS) in_use[slot] = 0;
}

void remove_guarded_temporaries() {
  const sigset_t previous = hold_ending_signals();
  for (int i = 0; i < SLOTS; ++i) {
    if (in_use[i]) unlink(guarded_paths[i]);
    in_use[i] = 0;
  }
  release_ending_signals(previous);
}

sigset_t hold_ending_signals() {
  const sigset_t set = ending_signal_set();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &set, &previous);
  return previous;
}

void release_ending_signals(const sigset_t& previous) { sigprocmask(SIG_SETMASK, &previous, nullptr); }

}  // namespace ade1d
