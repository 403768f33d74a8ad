// The eigenfunction series of the unit inlet response on the column:
// U = S(x) - sum a_m e^(hx - mu_m t) sin(beta_m x), h = v / 2D, mu_m = D (beta_m^2 + h^2) + k,
// beta_m the m-th positive root of beta cos(beta) + h sin(beta) = 0 and S the steady profile.
// Its terms carry e^(hx) = e^(Pe x / 2), so it serves small column Peclet numbers at later
// times, where the images do not suffice.
#pragma once

#include <vector>

#include "exact/unit_responses.h"

namespace ade1d {

struct SeriesTerm {
  double beta = 0.0;
  double rate = 0.0;                 // mu_m without decay, D (beta^2 + h^2)
  double coefficient = 0.0;          // a_m without decay, 2 beta / (beta^2 + h^2 + h)
  double decayed_coefficient = 0.0;  // a_m with decay, the same times rate / (rate + k)
  double outlet_sine = 0.0;          // sin(beta), the term's wave at the outlet x = 1, where data are most often
};

// The terms of one problem, D > 0, in increasing beta.
struct Series {
  double h = 0.0;
  double dispersion = 0.0;
  double k = 0.0;
  std::vector<SeriesTerm> terms;
};

// Every term that the sums need at (x, t), at every later time and at every point nearer
// the inlet: the sums stop after the first term whose D beta^2 t exceeds hx + 40, where the
// terms have fallen below e^(-40) of e^(hx).
Series series_terms(double v, double dispersion, double k, double x, double t);

// The sums, without and with decay, for 0 < x <= 1 and t > 0: U = S - sum. Needs the
// terms for (x, t) or an earlier time or a point farther from the inlet.
UnitResponses series_sums(const Series& s, double x, double t);

}  // namespace ade1d
