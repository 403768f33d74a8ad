// The exit statuses the companion programs share. ade1d-run adds the statuses of ade1d's
// own runs (10, 20, 128 + a signal), since it reports the highest of them.
#pragma once

namespace ade1d {

enum ExitStatus : int {
  EXIT_DONE = 0,      // the work was done
  EXIT_FAILED = 1,    // the work was attempted and failed (a run's error, a fit that did not converge)
  EXIT_REFUSED = 2,   // a usage error, or an input or output refused: nothing was done
};

}  // namespace ade1d
