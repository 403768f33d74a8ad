// What a run of ade1d-run writes to its standard output or error, read by the batch from
// a pipe as it comes: written through once the run's turn has come (every run before it
// shown), kept until then in a file with no name. A run whose bytes cannot be kept (no
// descriptor left, a full temporary folder) waits on its full pipe for its turn, so no
// byte is lost and none leaves its order, whatever -j is.
#pragma once
#include <string>

namespace ade1d {

struct Capture {
  int pipe = -1;         // the reading end, non-blocking, until the run's end of it
  int to = 1;            // where the bytes go in the run's turn: 1 or 2
  int spool = -1;        // the bytes read before the run's turn
  std::string held;      // bytes read that the spool did not take
  bool stalled = false;  // nothing more is read before the run's turn
  int write_error = 0;   // the first failure to write to `to`; later bytes are dropped
};

// True while the pipe is to be read: it is open and, before the run's turn, not stalled.
bool wants_reading(const Capture& capture, bool turn);

// Reads what the pipe holds now: written to `to` in the run's turn, else kept. At the
// pipe's end the pipe is closed. The progress line is erased before anything is written.
void take_capture(Capture& capture, bool turn);

// The run's turn has come: the bytes kept are written to `to`, and the spool closed.
void write_kept(Capture& capture);

// Closes the pipe and the spool; what they held is dropped.
void close_capture(Capture& capture);

}  // namespace ade1d
