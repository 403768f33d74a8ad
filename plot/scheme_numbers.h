// The dimensionless numbers of a run's grid and what they say about its scheme: the grid
// Peclet number, the Courant number, the dispersion number, and when to expect
// oscillations or growth.
#pragma once
#include <string>
#include <vector>

#include "problem/parameters.h"

namespace ade1d {

struct SchemeNumbers {
  float peclet = 0.0f;      // velocity * dx / dispersion, as in the report
  float courant = 0.0f;     // velocity * dt / dx, as the solver forms it
  float dispersion = 0.0f;  // dispersion * dt / dx^2
  float reaction = 0.0f;    // reaction_rate * dt
};

// The numbers of p, each formed in double and rounded once to float, as ade1d forms them.
SchemeNumbers scheme_numbers(const ProblemParameters& p);

// True when some Fourier mode of the interior rows of the weighted scheme grows from step
// to step. A mode of wave number xi is multiplied by (1 - (1 - theta) z) / (1 + theta z),
// z = 2 d (1 - cos xi) + K + i Cr sin xi, whose modulus exceeds 1 exactly when
// (1 - 2 theta) |z|^2 > 2 Re z. For theta >= 1/2 (and K >= 0) that never happens; for
// theta < 1/2 and K = 0 it means d (1 - 2 theta) > 1/2 or Cr^2 (1 - 2 theta) > 2 d.
bool weighted_scheme_unstable(double theta, double d, double courant, double reaction);

// How far the 32-bit rounding of the update alone may move the run's values, as a part
// of the concentration scale (the larger of |inlet| and |initial|): the run's steps times
// the unit roundoff 2^-24. Each step rounds every new value once, and where the change per
// step is far below the value its rounding does not average out but leans one way, so the
// errors add up over the steps. 0 when both values are 0.
//   100 points, D 0.05, v 1, to t = 2:   dt 1e-3: 2000 steps, 1.2e-4 (the run is off the
//                                          exact solution by 8e-5: the scheme's error)
//                                          dt 1e-6: 2e6 steps, 0.12 (off by 0.106: rounding)
double rounding_bound(const ProblemParameters& p);
// The bound above which the rounding, not the scheme, is taken to set the error: a
// thousandth of the scale, about what a grid of 100 points at a grid Peclet number of 1
// to 2 leaves at a front.
constexpr double ROUNDING_WARNING = 1e-3;

// A plain warning per expected fault: for method 1's scheme oscillations above a grid
// Peclet number of 2 and growth by the criterion above; for both methods a dt so small
// that rounding_bound passes ROUNDING_WARNING ("dt is so small that ...").
std::vector<std::string> scheme_warnings(const ProblemParameters& p);

// One line per number, then each warning after "warning: ".
std::vector<std::string> scheme_report(const ProblemParameters& p);

// The scheme by name: "Generalized Crank-Nicolson, theta = 0.5" (with an en dash and a
// Greek theta), or "Characteristic Averaging".
std::string scheme_name(const ProblemParameters& p);

}  // namespace ade1d
