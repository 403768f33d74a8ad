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

// A plain warning per expected fault of method 1's scheme: oscillations above a grid
// Peclet number of 2, growth by the criterion above.
std::vector<std::string> scheme_warnings(const ProblemParameters& p);

// One line per number, then each warning after "warning: ".
std::vector<std::string> scheme_report(const ProblemParameters& p);

// The scheme by name: "Generalized Crank-Nicolson, theta = 0.5" (with an en dash and a
// Greek theta), or "Characteristic Averaging".
std::string scheme_name(const ProblemParameters& p);

}  // namespace ade1d
