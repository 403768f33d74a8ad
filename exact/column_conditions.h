// The conditions a column experiment is described by, shared by the closed forms and the
// Laplace-domain models: the inlet's type, what is observed, and the inlet's history.
#pragma once

namespace ade1d {

// The inlet at x = 0: a concentration (first type, c = c_in) or a flux (third type,
// v c_in = v c - D dc/dx).
enum class InletType { concentration, flux };

// The resident concentration c, or the flux-averaged c - (D / v) dc/dx of the effluent.
enum class ObservedConcentration { resident, flux_averaged };

// A piecewise-constant inlet: from time `time` on the inlet is `level` times c_inlet, until
// the next level's time; before the first it is 0 (the column is at its initial value at
// t = 0). The pulse of length T is {{0, 1}, {T, 0}}; two pulses {{0, 1}, {T1, 0}, {T2, 1},
// {T3, 0}}.
struct InletLevel {
  double time = 0.0;
  double level = 0.0;
};

}  // namespace ade1d
