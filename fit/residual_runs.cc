/*
 * Tests whether the residuals' signs along each curve look random. residual_runs splits the
 * observations into curves, counts signs and sign changes in sorted order, and passes the counts
 * to fewest_runs_probability. That sums exact run probabilities, built from log binomials so that
 * large factorials do not overflow.
 */
#include "fit/residual_runs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <gsl/gsl_cdf.h>

namespace ade1d {

namespace {

// log C(n, k).
double log_choose(double n, double k) {
  // An impossible choice counts zero ways: exp(-INFINITY) is 0, so its term drops out of the sums
  // below.
  if (k < 0.0 || k > n) return -INFINITY;
  return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0);
}

// The probability of exactly r runs.
double runs_probability(double a, double b, std::size_t r) {
  const double total = log_choose(a + b, a);
  if (r < 2) return 0.0;
  const double k = std::floor(static_cast<double>(r) / 2.0);
  // Even r means k runs of each sign, with either sign first: for a = b = 2, r = 2 this gives 2 *
  // 1 * 1 / 6.
  if (r % 2 == 0) return 2.0 * std::exp(log_choose(a - 1, k - 1) + log_choose(b - 1, k - 1) - total);
  return std::exp(log_choose(a - 1, k) + log_choose(b - 1, k - 1) - total) +
         std::exp(log_choose(a - 1, k - 1) + log_choose(b - 1, k) - total);
}

}  // namespace

double fewest_runs_probability(std::size_t n_plus, std::size_t n_minus, std::size_t runs) {
  if (n_plus == 0 || n_minus == 0) return 1.0;
  const double a = static_cast<double>(n_plus), b = static_cast<double>(n_minus);
  double p = 0.0;
  for (std::size_t r = 2; r <= runs; ++r) p += runs_probability(a, b, r);
  return std::min(p, 1.0);
}

std::vector<ResidualRuns> residual_runs(const Observations& o, const std::vector<double>& residuals) {
  std::map<double, std::vector<std::pair<double, double>>> by_position, by_time;
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    by_position[o.x[i]].emplace_back(o.t[i], residuals[i]);
    by_time[o.t[i]].emplace_back(o.x[i], residuals[i]);
  }
  // A tie keeps the curves by position.
  const bool profiles = by_position.size() > by_time.size();
  std::vector<ResidualRuns> out;
  for (auto& [at, rows] : profiles ? by_time : by_position) {
    std::sort(rows.begin(), rows.end());
    ResidualRuns r{profiles, at, 0, 0, 1.0, 0, 1.0};
    std::size_t plus = 0, minus = 0;
    int last = 0;
    for (const auto& [a, residual] : rows) {
      const int sign = residual > 0.0 ? 1 : residual < 0.0 ? -1 : 0;
      // Skipped before last is updated, so +, 0, - still counts one change.
      if (sign == 0) continue;
      (sign > 0 ? plus : minus) += 1;
      if (last != 0 && sign != last) ++r.sign_changes;
      last = sign;
    }
    r.n = plus + minus;
    if (r.n < LEAST_RUNS_SAMPLE) continue;
    r.p = fewest_runs_probability(plus, minus, r.sign_changes + 1);
    r.above = plus;
    // Doubling the smaller tail covers both directions; an even split such as 5 and 5 would give
    // 1.25, hence the cap.
    r.signs_p = std::min(1.0, 2.0 * gsl_cdf_binomial_P(static_cast<unsigned>(std::min(plus, minus)), 0.5,
                                                       static_cast<unsigned>(r.n)));
    out.push_back(r);
  }
  return out;
}

}  // namespace ade1d
