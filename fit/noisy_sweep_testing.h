// The noisy pulse with decay as a new user fits it (--fit v,D,k --pulse T, no starting
// values): data made from the model with seeded noise over a grid of column experiments,
// each fit judged against the truth.
#pragma once
#include <string>
#include <vector>

#include "fit/fit_statistics.h"
#include "fit/observations.h"

namespace ade1d {

// The grid: a column of length 1 with v = 1, so D = 1 / Peclet; the curves at x = 1 alone
// or at 0.3, 0.6 and 1, each observed at `times` even times to 3 + pulse.
struct NoisyFamily {
  std::vector<bool> semi_infinite;
  std::vector<double> peclet;
  std::vector<double> k;
  std::vector<double> pulse;
  std::vector<int> position_counts;  // 1 or 3
  std::vector<double> noise;         // standard deviations, in units of the inlet value
  unsigned long first_seed = 1;      // the seed of the first case, one more for each next
  int times = 40;
};

struct NoisyCase {
  std::string what;  // "Pe 1000, k 0.5, pulse 0.2, 1 position, finite, noise 0.015, seed 17"
  ColumnModel model;
  ModelParameters truth;
  std::vector<double> times;
  std::vector<double> positions;
  double noise = 0.0;
  unsigned long seed = 1;  // first_seed plus the case's place in the grid, from 0
};

std::vector<NoisyCase> noisy_cases(const NoisyFamily& family);

// A status-0 fit is wrong when for some fitted parameter the truth lies outside its Wald
// interval or its profile-likelihood interval by more than WRONG_WIDTHS widths of that
// interval: for the Wald interval, more than (1 + 2 WRONG_WIDTHS) t(0.975) = 9.8 standard
// errors from the estimate, which sampling error alone gives less than once in 1e20
// fits; a profile interval without an end is wrong too. A narrow miss (5 % of the
// intervals miss by chance) is not.
constexpr double WRONG_WIDTHS = 2.0;

struct NoisyFit {
  FitOutcome fit;
  FitStatistics statistics;
  std::string wrong;  // "" unless wrong: which parameter, its estimate and interval, the truth
};

// Fits the case as ade1d-fit does: starting values from the data, the global stage, the
// statistics and the verdict.
NoisyFit fit_noisy_case(const NoisyCase& c);

// How far the truth lies outside [low, high], in widths of it: 0 inside.
double widths_outside(double truth, double low, double high);

struct SweepCounts {
  int fits = 0;
  int succeeded = 0;  // status 0
  int refused = 0;    // status 1
  int wrong = 0;      // status 0, and wrong
  std::vector<std::string> wrong_cases;  // each case's what and why
  std::vector<std::string> refusals;     // each case's what and the reason given
  std::vector<std::string> unhinted;     // the refusals that say nothing to try
};

// Fits every case; with echo each wrong case and each refusal is printed as found.
SweepCounts sweep_noisy_family(const NoisyFamily& family, bool echo = false);

// Whether a refusal says what to try (give, fix, measure, rescale).
bool refusal_has_hint(const std::string& failure);

}  // namespace ade1d
