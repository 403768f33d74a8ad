// The runs test of the residuals' signs along each curve: a fit that follows the data
// leaves residuals whose signs change about every other observation; one that misses the
// curve's shape leaves long runs of one sign. And the sign test: such a fit leaves about as
// many residuals above the curve as below it.
#pragma once
#include <cstddef>
#include <vector>

#include "fit/observations.h"

namespace ade1d {

// Below this p-value the report warns of a systematic misfit.
constexpr double MISFIT_P = 0.001;
// Curves of fewer residuals (of either sign, zeros left out) are not tested.
constexpr std::size_t LEAST_RUNS_SAMPLE = 10;

struct ResidualRuns {
  bool profile = false;  // a curve at one time along x; else at one position in time
  double at = 0.0;       // its position, or its time
  std::size_t n = 0;     // residuals of either sign
  std::size_t sign_changes = 0;
  double p = 1.0;        // the chance of so few changes of sign if the signs were random
  std::size_t above = 0;  // residuals above 0: observed above fitted
  double signs_p = 1.0;  // the chance of a split of the signs at least as unequal, either way,
                         // if each fell as a coin does (the sign test)
};

// The probability of at most `runs` runs among n_plus signs + and n_minus signs -, every
// order equally likely: the exact distribution (Wald and Wolfowitz), summed.
double fewest_runs_probability(std::size_t n_plus, std::size_t n_minus, std::size_t runs);

// One entry per curve of LEAST_RUNS_SAMPLE residuals or more: the breakthrough curve at
// each position, in time order, or, for data with more positions than times, the profile
// at each time in the order of x. residuals: observed less fitted, per observation.
std::vector<ResidualRuns> residual_runs(const Observations& o, const std::vector<double>& residuals);

}  // namespace ade1d
