#include "plot/curve_choice.h"

#include <algorithm>
#include <cmath>

namespace ade1d {

namespace {

// Whether a lies nearer to wanted than b. On the same side of wanted the one closer to it
// is nearer, whatever the gaps round to: far beyond the run, 1e16 - 0.5 and 1e16 - 40
// round to one double, and the last printed time must still be the nearest to 1e16.
bool nearer(double a, double b, double wanted) {
  if (a <= wanted && b <= wanted) return a > b;
  if (a >= wanted && b >= wanted) return a < b;
  return std::fabs(a - wanted) < std::fabs(b - wanted);
}

std::size_t nearest(const std::vector<double>& times, double wanted) {
  std::size_t best = times.size();
  for (std::size_t n = 0; n < times.size(); ++n) {
    if (!std::isfinite(times[n])) continue;
    if (best == times.size() || nearer(times[n], times[best], wanted)) best = n;
  }
  return best == times.size() ? 0 : best;
}

}  // namespace

std::vector<std::size_t> chosen_blocks(const std::vector<double>& times, const CurveChoice& choice) {
  const std::size_t count = times.size();
  std::vector<std::size_t> chosen;
  if (choice.all || (choice.times.empty() && count <= DEFAULT_CURVES)) {
    for (std::size_t n = 0; n < count; ++n) chosen.push_back(n);
    return chosen;
  }
  if (choice.times.empty()) {
    // k of n blocks spread by count: block round(j (n - 1) / (k - 1)) for j = 0 .. k - 1.
    const std::size_t k = DEFAULT_CURVES;
    for (std::size_t j = 0; j < k; ++j) {
      chosen.push_back((j * (count - 1) * 2 + (k - 1)) / (2 * (k - 1)));
    }
  } else if (count > 0) {
    for (const double wanted : choice.times) chosen.push_back(nearest(times, wanted));
  }
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  return chosen;
}

}  // namespace ade1d
