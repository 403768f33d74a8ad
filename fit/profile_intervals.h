// Profile-likelihood intervals: for each fitted parameter the values at which the residual
// sum of squares, refitted with that parameter held, rises to the F-based level. Unlike
// the Wald interval they follow the curvature of the model and never leave a bound.
#pragma once
#include <vector>

#include "fit/least_squares.h"

namespace ade1d {

// The bounds are found to this part of the interval's width...
constexpr double PROFILE_TOLERANCE = 1e-3;
// ...in at most this many refits a side; a side not found by then is NaN.
constexpr int PROFILE_REFITS = 24;
// The report says which interval to believe where the two differ by more than this part
// of the profile interval's width.
constexpr double INTERVALS_DIFFER = 0.1;

struct ProfileInterval {
  double low = 0.0;   // NaN: not found
  double high = 0.0;  // NaN: not found
};

// The level: ssq (1 + F(0.95; 1, n - p) / (n - p)), F(0.95; 1, m) = t(0.975; m)^2, with p
// the fitted parameters; a side where the sum of squares stays below it up to a bound
// (0 for v and k) ends at the bound. Needs a converged fit of identifiable parameters,
// whose Wald errors (std_error, per fitted parameter) give the first trial points; one
// entry per fitted parameter.
std::vector<ProfileInterval> profile_intervals(const Observations& o, const FitOutcome& fit,
                                               const std::vector<double>& std_error, double t_quantile);

}  // namespace ade1d
