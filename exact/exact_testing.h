// Test support for the exact solution: references in long double, which holds three more
// digits than the double evaluation and, for erfc, a range beyond z = 100.
#pragma once

#include "exact/exact_solution.h"

namespace ade1d {

// exp(z^2) erfc(z) for z >= 0.
long double erfcx_reference(long double z);

// The semi-infinite column (Ogata and Banks, with decay), its exponentials combined as
// they must be where e^(vx / 2D) overflows. The distance from the front x - v t is formed
// in long double, exact where v t is: for v with 53 bits and t with at most 11.
long double semi_infinite_reference(const TransportProblem& p, long double x, long double t);

}  // namespace ade1d
