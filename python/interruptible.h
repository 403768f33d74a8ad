// Long work without the interpreter's lock: other Python threads run meanwhile, and Ctrl-C
// stops the work promptly with KeyboardInterrupt. The work runs on a thread of its own; the
// calling thread waits for it, looking every 20 ms for a signal the interpreter has caught.
#pragma once
#include <atomic>
#include <functional>

namespace ade1d {

// Runs work(stop) to its end and returns. When a signal's Python handler raises meanwhile
// (KeyboardInterrupt for Ctrl-C), stop is set, the work is waited for (it must look at stop
// and end soon) and the Python error is raised as pybind11::error_already_set. An exception
// the work throws is thrown again here. The work must not touch Python objects.
void run_interruptibly(const std::function<void(const std::atomic<bool>& stop)>& work);

}  // namespace ade1d
