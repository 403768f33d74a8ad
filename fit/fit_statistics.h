// What the fitted values are worth: the residual sums, each parameter's standard error,
// t-value and 95 % confidence interval from the covariance s^2 (J^T J)^-1, the correlations,
// and whether the data determine the fitted parameters at all.
#pragma once
#include <cstddef>
#include <vector>

#include "fit/least_squares.h"

namespace ade1d {

// The fitted parameters are not identifiable when the columns of the Jacobian, each scaled
// to length 1, have a smallest singular value below this part of the largest: they are
// then dependent to within the precision of the finite-difference Jacobian (about 1e-8),
// and J^T J is singular for every practical purpose. Two parameters come this close only
// when their correlation is within 2e-12 of 1.
constexpr double SINGULAR_RATIO = 1e-6;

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
  std::vector<double> std_error;
  std::vector<double> t_value;
  std::vector<double> ci_low;
  std::vector<double> ci_high;
  std::vector<double> correlation;  // p x p, row-major; empty when not identifiable
};

// Needs a produced fit of more observations than fitted parameters.
FitStatistics fit_statistics(const Observations& o, const FitOutcome& fit);

}  // namespace ade1d
