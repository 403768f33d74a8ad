// What the fitted values are worth: the residual sums, each parameter's standard error,
// t-value and 95 % confidence interval from the covariance s^2 (J^T J)^-1, the correlations,
// and whether the data determine the fitted parameters at all.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "fit/least_squares.h"
#include "fit/profile_intervals.h"
#include "fit/residual_runs.h"

namespace ade1d {

// The fitted parameters are not identifiable when the columns of the Jacobian, each scaled
// to length 1, have a smallest singular value below this part of the largest: two columns
// come this close when the correlation of their parameters is 0.99995, shown as 1.0000;
// or when two estimates have a correlation that close to 1 in magnitude.
constexpr double SINGULAR_RATIO = 0.005;
constexpr double LARGEST_CORRELATION = 0.99995;
// Nor when a parameter changed by its whole scale changes the model by less than this
// part of the residual scale (root mean square over the observations): the central
// differences of the Jacobian are good to about 1e-8 of it.
constexpr double LEAST_EFFECT = 1e-6;

struct FitStatistics {
  std::size_t n = 0;
  std::size_t degrees_of_freedom = 0;  // n - p
  double ssq = 0.0;                    // residual sum of squares, of w (c - C) with w = 1/sd (or 1)
  double rmse = 0.0;                   // sqrt(ssq / n)
  double r2 = 0.0;                     // 1 - ssq / sum (c - mean c)^2; NaN when the c are all equal
  double t_quantile = 0.0;             // Student's t at 0.975 for n - p degrees of freedom
  bool identifiable = true;
  // Not identifiable: the parameters that the data cannot tell apart, or the one that
  // does not change the model at all.
  std::vector<Parameter> dependent;
  // Per fitted parameter, empty when not identifiable.
  // Computed in the units of the residual scale, so that data near 1e-160 or 1e+160 keep
  // their precision. The interval of v, k and k2 ends at 0 when it would reach below; that
  // of a parameter at its bound 0 is one-sided, [0, t(0.95) s.e.]. beta's ends at 1, and
  // at its bound 1 is [1 - t(0.95) s.e., 1].
  std::vector<double> std_error;
  std::vector<double> t_value;
  std::vector<double> ci_low;
  std::vector<double> ci_high;
  std::vector<double> correlation;  // p x p, row-major; empty when not identifiable
  // Per fitted parameter, for a fit that fit_verdict passed; else empty. A fit with a
  // side not found is not to trust (undetermined_parameter in fit_verdict.h).
  std::vector<ProfileInterval> profile;
  std::vector<ResidualRuns> runs;   // the runs test of the residuals' signs, per curve
  // Why the fit cannot be trusted, with what to try: "" for a good fit (fit_verdict.h).
  std::string failure;
};

// Needs a produced fit of more observations than fitted parameters.
FitStatistics fit_statistics(const Observations& o, const FitOutcome& fit);

}  // namespace ade1d
