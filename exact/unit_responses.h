// The two unit inlet responses from which the exact solution is assembled.
#pragma once

namespace ade1d {

// U(x, t) for a unit inlet into a clean column, without and with decay:
// C = c_initial e^(-kt) (1 - without_decay) + c_inlet with_decay.
struct UnitResponses {
  double without_decay = 0.0;
  double with_decay = 0.0;
};

}  // namespace ade1d
