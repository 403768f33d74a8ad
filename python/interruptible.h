// Long work without the interpreter's lock: other Python threads run meanwhile, and Ctrl-C
// stops the work promptly with KeyboardInterrupt. The work runs on the calling thread; while
// it runs, a handler of SIGINT sets its stop flag and hands the signal on to the interpreter's.
#pragma once
#include <atomic>
#include <functional>

namespace ade1d {

// Runs work(stop) to its end with the lock released, and returns. When SIGINT arrives
// meanwhile (Ctrl-C), the stop flag of every work then running is set; the work must look
// at it and end soon. The interpreter's error for the signal is then raised as
// pybind11::error_already_set: KeyboardInterrupt, also in a thread other than the main one,
// where the interpreter runs no signal handler. An exception the work throws is thrown on.
// The work must not touch Python objects. Where SIGINT is not the interpreter's (its
// default action or ignored) nothing is changed, and the work runs to its end.
void run_interruptibly(const std::function<void(const std::atomic<bool>& stop)>& work);

}  // namespace ade1d
