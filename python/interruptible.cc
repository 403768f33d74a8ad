#include "python/interruptible.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace ade1d {

namespace {
// How often the waiting thread looks for a caught signal: prompt for a person at the
// keyboard, rare enough to cost nothing.
constexpr auto SIGNAL_LOOK = std::chrono::milliseconds(20);
}  // namespace

void run_interruptibly(const std::function<void(const std::atomic<bool>& stop)>& work) {
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr thrown;
  std::thread worker([&] {
    try {
      work(stop);
    } catch (...) {
      thrown = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
    ended.notify_one();
  });
  bool interrupted = false;
  for (;;) {
    {
      const pybind11::gil_scoped_release unlocked;
      std::unique_lock<std::mutex> lock(mutex);
      if (ended.wait_for(lock, SIGNAL_LOOK, [&] { return done; })) break;
    }
    if (PyErr_CheckSignals() != 0) {
      interrupted = true;
      stop = true;
      break;
    }
  }
  {
    const pybind11::gil_scoped_release unlocked;
    worker.join();
  }
  if (interrupted) throw pybind11::error_already_set();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace ade1d
