#include "python/interruptible.h"

#include <pybind11/pybind11.h>
#include <signal.h>

#include <array>
#include <exception>
#include <mutex>

namespace ade1d {

namespace {

// The stop flags of the works running now, where a signal handler reaches them without a
// lock. A work beyond the last slot is not stopped by Ctrl-C, but runs to its end.
constexpr std::size_t WATCH_SLOTS = 64;
std::array<std::atomic<std::atomic<bool>*>, WATCH_SLOTS> watched{};

// Guarded by installing: how many works are watched, and the interpreter's own handler of
// SIGINT, ours standing in for it while any is (the first installs it, the last restores it).
std::mutex installing;
std::size_t watching = 0;
bool installed = false;
struct sigaction interpreters{};

void on_interrupt(int signal, siginfo_t* info, void* context) {
  for (std::atomic<std::atomic<bool>*>& slot : watched) {
    if (std::atomic<bool>* stop = slot.load()) stop->store(true);
  }
  // The interpreter's handler notes the signal, and raises KeyboardInterrupt once the
  // main thread runs Python again.
  if ((interpreters.sa_flags & SA_SIGINFO) != 0) {
    interpreters.sa_sigaction(signal, info, context);
  } else {
    interpreters.sa_handler(signal);
  }
}

bool is_handler(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

// One work's stop flag watched for as long as it lives.
struct Watch {
  std::size_t slot = WATCH_SLOTS;

  explicit Watch(std::atomic<bool>& stop) {
    const std::lock_guard<std::mutex> lock(installing);
    for (std::size_t i = 0; i < WATCH_SLOTS && slot == WATCH_SLOTS; ++i) {
      std::atomic<bool>* empty = nullptr;
      if (watched[i].compare_exchange_strong(empty, &stop)) slot = i;
    }
    if (slot == WATCH_SLOTS || watching++ > 0) return;
    struct sigaction current{};
    if (sigaction(SIGINT, nullptr, &current) != 0 || !is_handler(current)) return;
    interpreters = current;
    struct sigaction ours{};
    ours.sa_sigaction = on_interrupt;
    ours.sa_mask = current.sa_mask;
    ours.sa_flags = SA_SIGINFO | (current.sa_flags & (SA_RESTART | SA_ONSTACK));
    installed = sigaction(SIGINT, &ours, nullptr) == 0;
  }

  ~Watch() {
    const std::lock_guard<std::mutex> lock(installing);
    if (slot == WATCH_SLOTS) return;
    watched[slot].store(nullptr);
    if (--watching == 0 && installed) {
      sigaction(SIGINT, &interpreters, nullptr);
      installed = false;
    }
  }

  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

}  // namespace

void run_interruptibly(const std::function<void(const std::atomic<bool>& stop)>& work) {
  std::atomic<bool> stop{false};
  std::exception_ptr thrown;
  {
    Watch watch(stop);
    const pybind11::gil_scoped_release unlocked;
    try {
      work(stop);
    } catch (...) {
      thrown = std::current_exception();
    }
  }
  if (stop.load()) {
    if (PyErr_CheckSignals() == 0) PyErr_SetNone(PyExc_KeyboardInterrupt);
    throw pybind11::error_already_set();
  }
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace ade1d
