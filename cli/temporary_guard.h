// Temporary files that must not outlive the program: a small registry, safe to read in a
// signal handler, of the temporaries being written, removed when the program is ended by
// SIGHUP, SIGINT, SIGQUIT or SIGTERM, or runs out of memory.
#pragma once
#include <signal.h>

#include <string>

namespace ade1d {

// Installs the handler for the ending signals, except for a signal inherited as ignored
// (nohup, a background job), which stays ignored. The handler removes every guarded
// temporary, then ends the program by the same signal with its default action, so the
// status still says which signal it was.
void remove_temporaries_on_signals();

// Guards the file at path (as given; the program does not change folder); the slot to
// release it by, or -1 when the registry's 16 slots are taken or the path is longer than
// a path may be, the file then unguarded.
int guard_temporary(const std::string& path);

// The file is no longer removed on a signal (renamed into place, or removed already).
void release_temporary(int slot);

// Removes every guarded temporary now and releases its slot.
void remove_guarded_temporaries();

// Holds the ending signals off, so that a step (a temporary made and guarded, a set of
// outputs renamed) is done whole or not begun; release_ending_signals lets them in again.
sigset_t hold_ending_signals();
void release_ending_signals(const sigset_t& previous);

}  // namespace ade1d
