// The signals of ade1d-run: those that end the batch and its runs, an ignore inherited
// from whoever started it kept (nohup, a background job's SIGINT), runs that end with
// the batch however it ends, and the end of each run noted on a pipe the batch waits on.
#pragma once
#include <signal.h>
#include <sys/types.h>

#include "batch/staged_output.h"

namespace ade1d {

// SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM.
const sigset_t& ending_signals();

// Notes which ending signals the batch was started with ignored. Before any handler is set.
void note_inherited_ignores();

// Sets handler for each ending signal, but one inherited as ignored stays ignored.
void handle_ending_signals(void (*handler)(int));

// Holds the ending signals off while it lives, so a handler sees the runs' state whole.
struct SignalsHeld {
  sigset_t previous;
  SignalsHeld() { sigprocmask(SIG_BLOCK, &ending_signals(), &previous); }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// From now on a byte is written at each end of a run (SIGCHLD) to the descriptor returned,
// non-blocking; -1 with errno set when no pipe can be made.
int note_ended_runs();
// Takes the bytes written so far.
void clear_ended_runs_noted();

// In a run's new process, with the ending signals held: the run ends with the batch, by
// SIGTERM (SIGKILL when SIGTERM was inherited as ignored), also when the batch was killed
// outright or has ended already; an ending signal removes staged's temporary first.
void end_with_the_batch(const OutputPlan& staged, pid_t batch);

}  // namespace ade1d
