// The round tick values of an axis and their labels (declared in svg_figure.h).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "figure/svg_figure.h"

namespace ade1d {

namespace {

// Beyond these magnitudes a step of 1, 2 or 5 times a power of ten over- or underflows.
constexpr double LARGEST_END = 1e300;
constexpr double SMALLEST_END = 1e-300;
// Tick labels carry at most 17 significant digits, so no axis can tell apart values
// closer than this fraction of their size.
constexpr double NARROWEST_SPAN = 1e-12;
constexpr int MOST_INTERVALS = 10;

std::vector<double> the_ends(double lo, double hi) {
  if (lo < hi) return {lo, hi};
  return {-std::fabs(lo), std::fabs(lo)};
}

}  // namespace

std::vector<double> nice_ticks(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {0.0, 1.0};
  if (lo > hi) std::swap(lo, hi);
  const double size = std::max(std::fabs(lo), std::fabs(hi));
  if (size == 0.0) return nice_ticks(0.0, 1.0);
  if (size > LARGEST_END || size < SMALLEST_END) return the_ends(lo, hi);
  if (lo == hi) {
    lo -= size / 2.0;
    hi += size / 2.0;
  } else if (hi - lo < NARROWEST_SPAN * size) {
    const double middle = lo / 2.0 + hi / 2.0;
    lo = middle - NARROWEST_SPAN * size / 2.0;
    hi = middle + NARROWEST_SPAN * size / 2.0;
  }
  // At most 10 intervals: the step is the first of 1, 2, 5, 10 times a power of ten that
  // reaches an eighth of the range, and the ends round outward by at most one step each.
  const double raw = (hi - lo) / 8.0;
  int exponent = static_cast<int>(std::floor(std::log10(raw)));
  double mantissa = 1.0;
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    mantissa = m;
    if (m * std::pow(10.0, exponent) >= raw) break;
  }
  const double step = mantissa * std::pow(10.0, exponent);
  // A quotient that misses a whole number by rounding alone does not add a tick.
  const double first = std::floor(lo / step + 1e-9);
  const double last = std::ceil(hi / step - 1e-9);
  if (!(last - first >= 1.0 && last - first <= MOST_INTERVALS)) return the_ends(lo, hi);
  // k m / 10^-e is the decimal tick rounded once (0.3, not 0.30000000000000004) while
  // 10^-e is exact, up to 10^22.
  const auto tick = [&](double k) {
    if (exponent < 0 && exponent >= -22) return k * mantissa / std::pow(10.0, -exponent);
    return k * step;
  };
  std::vector<double> ticks;
  for (double k = first; k <= last; k += 1.0) ticks.push_back(k == 0.0 ? 0.0 : tick(k));
  // An end that falls on a tick but for rounding is that tick.
  ticks.front() = std::min(ticks.front(), lo);
  ticks.back() = std::max(ticks.back(), hi);
  return ticks;
}

std::vector<std::string> tick_labels(const std::vector<double>& ticks) {
  double size = 0.0, step = INFINITY;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    size = std::max(size, std::fabs(ticks[i]));
    if (i > 0) step = std::min(step, std::fabs(ticks[i] - ticks[i - 1]));
  }
  // Enough significant digits that neighbouring ticks differ in their labels.
  int digits = 6;
  if (std::isfinite(step) && step > 0.0 && size > 0.0) {
    digits = std::clamp(static_cast<int>(std::ceil(std::log10(size / step))) + 1, 6, 17);
  }
  std::vector<std::string> labels;
  for (const double t : ticks) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, t);
    labels.push_back(text);
  }
  return labels;
}

}  // namespace ade1d
