#include "plot/figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plot/shortest_decimal.h"

namespace ade1d {

namespace {

// Intervals of a dashed curve besides the printed points: fewer when there are many curves,
// which are then too close to tell apart anyway.
constexpr int EXACT_SAMPLES = 200;
constexpr int EXACT_SAMPLES_IN_ALL = 4000;
constexpr int BREAKTHROUGH_SAMPLES = 400;
// Printed samples against time are joined only where two lie within 12 pixels of each
// other on the plot (2% of its width): so close that no feature of the curve can hide
// between them. Sparse samples stand alone as markers, and the dense exact curve shows
// the shape between them; a line across the gap would pass for a computed value.
constexpr double JOIN_PIXELS = 12.0;
constexpr std::size_t PALETTE_COLOURS = 10;
constexpr double FADED = 0.45;
// A breakthrough marker's radius is this many pixels over the number of samples, from 1.2
// to 3.2: past some fifty samples, which crowd the plot, the markers shrink to a band as
// wide as a line, and the exact curve stays visible beside them.
constexpr double MARKER_SPACING = 150.0;
constexpr const char* EXACT_AGAINST_MARKERS = "#555555";  // dark grey, beside the markers' colour
constexpr const char* PROFILE_NOTE = "solid: ade1d, dashed: exact solution";
constexpr const char* BREAKTHROUGH_NOTE = "dots: ade1d's printed values, joined where dense; dashed: exact";

std::string time_label(const Comparison& c, std::size_t n) {
  std::string s = "t = " + time_text(c, n);
  if (c.steps[n] > 0) s += " (" + steps_text(c.steps[n]) + ")";
  return s;
}

// Evenly spaced samples of [lo, hi] merged with the given abscissae, in order.
std::vector<double> samples(double lo, double hi, int intervals, const std::vector<double>& also) {
  std::vector<double> s = also;
  for (int i = 0; i <= intervals; ++i) s.push_back(lo + (hi - lo) * i / intervals);
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
  return s;
}

// Without dispersion the exact solution jumps where the front stands; a sample just
// before and just after it draws the jump upright instead of as a slope between samples.
void add_jump(std::vector<double>& at, double jump) {
  if (!std::isfinite(jump)) return;
  at.push_back(std::nextafter(jump, -INFINITY));
  at.push_back(jump);
  at.push_back(std::nextafter(jump, INFINITY));
}

bool sharp_front(const Comparison& c) {
  return c.exact_available && exact_form(c.problem) == ExactForm::advected_front && c.problem.velocity > 0.0;
}

void finite_range(const std::vector<double>& ys, double& lo, double& hi) {
  for (const double y : ys)
    if (std::isfinite(y)) {
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
}

// Where ade1d's values leave the exact solution's range by far, by more than that range's
// own size on either side (an unstable run reaches hundreds where the solution stays
// within 0 and 1), the figure keeps the exact range with a margin: the exact curves and
// the profiles before the growth stay readable, ade1d's curves are cut at the frame and a
// warning gives their range. One panel at the scale of the solution serves a report
// better than a second panel at the scale of the growth, where the solution is a flat line.
// With fade, ade1d's curves that leave the frame recede behind the exact ones.
void keep_exact_range(Figure& f, bool fade) {
  double exact_lo = 0.0, exact_hi = 0.0, lo = 0.0, hi = 0.0;
  bool any_exact = false;
  for (const Curve& curve : f.curves) {
    if (curve.kind == "exact") {
      finite_range(curve.y, exact_lo, exact_hi);
      any_exact = true;
    } else {
      finite_range(curve.y, lo, hi);
    }
  }
  const double span = exact_hi - exact_lo;
  if (!any_exact || !(span > 0.0) || (lo >= exact_lo - span && hi <= exact_hi + span)) return;
  f.y_fixed = true;
  f.y_min = exact_lo - 0.1 * span;
  f.y_max = exact_hi + 0.1 * span;
  // The curves that leave the frame recede, so that the exact ones stay legible among them.
  const std::vector<double> frame = nice_ticks(f.y_min, f.y_max);
  for (Curve& curve : f.curves) {
    double curve_lo = 0.0, curve_hi = 0.0;
    finite_range(curve.y, curve_lo, curve_hi);
    if (fade && curve.kind != "exact" && (curve_lo < frame.front() || curve_hi > frame.back())) {
      curve.opacity = FADED;
    }
  }
  f.warnings.push_back("ade1d's values reach from " + shortest_decimal(static_cast<float>(lo)) + " to " +
                       shortest_decimal(static_cast<float>(hi)) +
                       ", far outside the exact solution: drawn on its range and cut at the frame");
}

Figure framed(const FigureRun& run) {
  Figure f;
  f.title = run.title;
  f.y_label = "concentration";
  f.caption = run.caption.lines;
  f.warnings = run.caption.warnings;
  return f;
}

std::string legend_title(std::size_t drawn, std::size_t printed) {
  const std::string times = printed == 1 ? " printed time" : " printed times";
  if (drawn == printed) return (printed > 2 ? "all " : "") + std::to_string(printed) + times;
  return std::to_string(drawn) + " of " + std::to_string(printed) + times;
}

}  // namespace

Figure profile_figure(const FigureRun& run, const std::vector<std::size_t>& chosen) {
  const Comparison& c = run.c;
  Figure f = framed(run);
  f.x_label = "distance x";
  f.note = c.exact_available ? PROFILE_NOTE : "";
  f.legend_title = legend_title(chosen.size(), run.out.blocks.size());
  const int intervals =
      std::clamp(EXACT_SAMPLES_IN_ALL / static_cast<int>(std::max<std::size_t>(chosen.size(), 1)), 20, EXACT_SAMPLES);
  for (std::size_t j = 0; j < chosen.size(); ++j) {
    const std::size_t n = chosen[j];
    Curve numerical{time_label(c, n), c.x, run.out.blocks[n].values, false, true, static_cast<int>(j), "numerical"};
    if (chosen.size() > PALETTE_COLOURS) numerical.stroke = ramp_colour(static_cast<double>(j) / (chosen.size() - 1));
    f.curves.push_back(numerical);
    if (!c.exact_available || !std::isfinite(c.times[n])) continue;
    std::vector<double> at = c.x;
    if (sharp_front(c)) add_jump(at, c.problem.velocity * c.times[n]);
    Curve exact{"", samples(0.0, 1.0, intervals, at), {}, true, false, numerical.colour, "exact"};
    exact.stroke = numerical.stroke;
    for (const double x : exact.x) exact.y.push_back(prepared_concentration(c.solution, x, c.times[n]));
    f.curves.push_back(std::move(exact));
  }
  keep_exact_range(f, true);
  return f;
}

std::size_t nearest_point(const Comparison& c, double x) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < c.x.size(); ++i) {
    if (std::fabs(c.x[i] - x) < std::fabs(c.x[best] - x)) best = i;
  }
  return best;
}

Figure breakthrough_figure(const FigureRun& run, std::size_t point) {
  const Comparison& c = run.c;
  Figure f = framed(run);
  f.x_label = "time";
  f.note = c.exact_available ? BREAKTHROUGH_NOTE : "";
  double t_max = 0.0;
  for (const double t : c.times)
    if (std::isfinite(t)) t_max = std::max(t_max, t);
  f.x_max = t_max > 0.0 ? t_max : 1.0;

  char label[96];
  std::snprintf(label, sizeof label, "ade1d at x = %s (grid point %d)",
                x_text(run.out, c, point).c_str(), static_cast<int>(run.out.points[point]));
  // The run starts from the initial profile: the inlet's value at the inlet, the initial
  // concentration elsewhere.
  const double initial = run.out.points[point] == 1 ? c.problem.c_inlet : c.problem.c_initial;
  Curve printed{label, {0.0}, {initial}, false, true, 0, "numerical"};
  printed.join_within = JOIN_PIXELS;
  printed.marker_radius = std::clamp(MARKER_SPACING / static_cast<double>(run.out.blocks.size() + 1), 1.2, 3.2);
  for (std::size_t n = 0; n < run.out.blocks.size(); ++n) {
    printed.x.push_back(c.times[n]);
    printed.y.push_back(run.out.blocks[n].values[point]);
  }
  f.curves.push_back(std::move(printed));
  if (c.exact_available) {
    // The exact values at the printed times are known already; dense samples fill in.
    std::vector<double> at;
    if (sharp_front(c)) add_jump(at, c.x[point] / c.problem.velocity);
    Curve exact{"exact solution", samples(0.0, f.x_max, BREAKTHROUGH_SAMPLES, at), {}, true, false, 0, "exact"};
    exact.stroke = EXACT_AGAINST_MARKERS;
    for (const double t : exact.x) exact.y.push_back(prepared_concentration(c.solution, c.x[point], t));
    std::vector<std::pair<double, double>> merged;
    for (std::size_t i = 0; i < exact.x.size(); ++i) merged.emplace_back(exact.x[i], exact.y[i]);
    for (std::size_t n = 0; n < c.times.size(); ++n)
      if (std::isfinite(c.times[n])) merged.emplace_back(c.times[n], c.exact[n][point]);
    std::sort(merged.begin(), merged.end());
    exact.x.clear();
    exact.y.clear();
    for (const auto& [t, y] : merged) {
      exact.x.push_back(t);
      exact.y.push_back(y);
    }
    f.curves.push_back(std::move(exact));
  }
  keep_exact_range(f, false);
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

}  // namespace ade1d
