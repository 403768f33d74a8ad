#include "plot/figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Intervals of a dashed curve besides the printed points: fewer when there are many curves,
// which are then too close to tell apart anyway.
constexpr int EXACT_SAMPLES = 200;
constexpr int EXACT_SAMPLES_IN_ALL = 4000;
constexpr const char* NOTE = "solid: ade1d, dashed: exact solution";

std::string time_label(double t, int32_t steps) {
  char text[64];
  if (steps > 0) {
    std::snprintf(text, sizeof text, "t = %.6g (%d step%s)", t, static_cast<int>(steps), steps == 1 ? "" : "s");
  } else {
    std::snprintf(text, sizeof text, "t = %.6g", t);
  }
  return text;
}

// Evenly spaced samples of [lo, hi] merged with the given abscissae, in order.
std::vector<double> samples(double lo, double hi, const std::vector<double>& also, std::size_t curves) {
  const int intervals = std::clamp(EXACT_SAMPLES_IN_ALL / static_cast<int>(std::max<std::size_t>(curves, 1)), 20,
                                   EXACT_SAMPLES);
  std::vector<double> s = also;
  for (int i = 0; i <= intervals; ++i) s.push_back(lo + (hi - lo) * i / intervals);
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
  return s;
}

}  // namespace

Figure profile_figure(const RunOutput& out, const Comparison& c, const std::string& title) {
  Figure f;
  f.title = title;
  f.x_label = "distance x";
  f.y_label = "concentration";
  f.note = c.exact_available ? NOTE : "";
  const std::vector<double> xs = samples(0.0, 1.0, c.x, out.blocks.size());
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    const int colour = static_cast<int>(n);
    f.curves.push_back({time_label(c.times[n], out.blocks[n].step_count), c.x, out.blocks[n].values, false, true,
                        colour, "numerical"});
    if (!c.exact_available) continue;
    Curve exact{"", xs, {}, true, false, colour, "exact"};
    for (const double x : xs) exact.y.push_back(exact_concentration(c.problem, x, c.times[n]));
    f.curves.push_back(std::move(exact));
  }
  return f;
}

std::size_t nearest_point(const Comparison& c, double x) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < c.x.size(); ++i) {
    if (std::fabs(c.x[i] - x) < std::fabs(c.x[best] - x)) best = i;
  }
  return best;
}

Figure breakthrough_figure(const RunOutput& out, const Comparison& c, std::size_t point, const std::string& title) {
  Figure f;
  char label[64];
  std::snprintf(label, sizeof label, "at x = %.6g (grid point %d)", c.x[point], static_cast<int>(out.points[point]));
  f.title = title;
  f.x_label = "time";
  f.y_label = "concentration";
  f.x_max = c.times.back() > 0.0 ? c.times.back() : 1.0;
  f.note = c.exact_available ? NOTE : "";
  Curve printed{label, c.times, {}, false, true, 0, "numerical"};
  for (const ProfileBlock& b : out.blocks) printed.y.push_back(b.values[point]);
  f.curves.push_back(std::move(printed));
  if (c.exact_available) {
    Curve exact{"exact solution", samples(0.0, f.x_max, c.times, 1), {}, true, false, 0, "exact"};
    for (const double t : exact.x) exact.y.push_back(exact_concentration(c.problem, c.x[point], t));
    f.curves.push_back(std::move(exact));
  }
  return f;
}

std::string breakthrough_path(const std::string& profile_path) {
  const std::string suffix = ".svg";
  std::string stem = profile_path;
  if (stem.size() >= suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0) {
    stem.resize(stem.size() - suffix.size());
  }
  return stem + "-breakthrough.svg";
}
