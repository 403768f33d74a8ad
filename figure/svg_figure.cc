#include "figure/svg_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double WIDTH = 880.0;
constexpr double HEIGHT = 520.0;
constexpr double LEFT = 80.0;    // plot area within the figure
constexpr double RIGHT = 640.0;
constexpr double TOP = 50.0;
constexpr double BOTTOM = 450.0;
constexpr int LEGEND_ROWS = 22;  // entries per legend column
constexpr const char* PALETTE[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                                   "#8c564b", "#e377c2", "#17becf", "#7f7f7f", "#bcbd22"};

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

std::string coordinate(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// The text escaped for character data and attribute values.
std::string escaped(const std::string& s) {
  std::string out;
  for (const char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

struct Scale {
  double lo, hi, pixel_lo, pixel_hi;
  double at(double v) const { return pixel_lo + (v - lo) / (hi - lo) * (pixel_hi - pixel_lo); }
};

// Path data of a curve; a point that is not finite, or lies far off the plot, starts a new piece.
std::string path_data(const Curve& c, const Scale& xs, const Scale& ys) {
  std::string d;
  bool pen_down = false;
  for (std::size_t i = 0; i < c.x.size() && i < c.y.size(); ++i) {
    if (!std::isfinite(c.y[i]) || !std::isfinite(c.x[i])) {
      pen_down = false;
      continue;
    }
    d += pen_down ? " L" : (d.empty() ? "M" : " M");
    d += coordinate(xs.at(c.x[i])) + " " + coordinate(ys.at(c.y[i]));
    pen_down = true;
  }
  return d;
}

void y_range(const Figure& f, double& lo, double& hi) {
  lo = INFINITY;
  hi = -INFINITY;
  for (const Curve& c : f.curves)
    for (const double y : c.y)
      if (std::isfinite(y)) {
        lo = std::min(lo, y);
        hi = std::max(hi, y);
      }
  if (!(lo <= hi)) lo = 0.0, hi = 1.0;
  lo = std::min(lo, 0.0);
  if (hi - lo < 1e-12 * std::max(1.0, std::fabs(hi))) hi = lo + 1.0;
}

}  // namespace

std::vector<double> nice_ticks(double lo, double hi) {
  const double raw = (hi - lo) / 8.0;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude;
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * magnitude;
    if (step >= raw) break;
  }
  std::vector<double> ticks;
  for (double k = std::floor(lo / step); k * step <= hi + 1e-9 * step; k += 1.0) {
    ticks.push_back(std::fabs(k * step) < 1e-12 * step ? 0.0 : k * step);
  }
  if (ticks.back() < hi - 1e-9 * step) ticks.push_back(ticks.back() + step);
  return ticks;
}

std::string render_svg(const Figure& f) {
  double y_lo = 0.0, y_hi = 1.0;
  y_range(f, y_lo, y_hi);
  const std::vector<double> y_ticks = nice_ticks(y_lo, y_hi);
  const std::vector<double> x_ticks = nice_ticks(f.x_min, f.x_max);
  const Scale xs{f.x_min, f.x_max, LEFT, RIGHT};
  const Scale ys{y_ticks.front(), y_ticks.back(), BOTTOM, TOP};

  int legend_entries = 0;
  for (const Curve& c : f.curves) legend_entries += c.label.empty() ? 0 : 1;
  const int columns = std::max(1, (legend_entries + LEGEND_ROWS - 1) / LEGEND_ROWS);
  const double width = WIDTH + (columns - 1) * 200.0;

  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + coordinate(width) + "\" height=\"" +
       coordinate(HEIGHT) + "\" viewBox=\"0 0 " + coordinate(width) + " " + coordinate(HEIGHT) +
       "\" font-family=\"sans-serif\" font-size=\"13\">\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  s += "<text x=\"" + coordinate((LEFT + RIGHT) / 2) + "\" y=\"28\" text-anchor=\"middle\" font-size=\"16\">" +
       escaped(f.title) + "</text>\n";

  // Grid lines and ticks, then the frame over them.
  s += "<g class=\"axes\" stroke=\"#dddddd\">\n";
  for (const double t : x_ticks)
    if (t >= f.x_min - 1e-12 && t <= f.x_max + 1e-12)
      s += "<line x1=\"" + coordinate(xs.at(t)) + "\" y1=\"" + coordinate(TOP) + "\" x2=\"" + coordinate(xs.at(t)) +
           "\" y2=\"" + coordinate(BOTTOM) + "\"/>\n";
  for (const double t : y_ticks)
    s += "<line x1=\"" + coordinate(LEFT) + "\" y1=\"" + coordinate(ys.at(t)) + "\" x2=\"" + coordinate(RIGHT) +
         "\" y2=\"" + coordinate(ys.at(t)) + "\"/>\n";
  s += "</g>\n";
  s += "<rect x=\"" + coordinate(LEFT) + "\" y=\"" + coordinate(TOP) + "\" width=\"" + coordinate(RIGHT - LEFT) +
       "\" height=\"" + coordinate(BOTTOM - TOP) + "\" fill=\"none\" stroke=\"black\"/>\n";
  s += "<g class=\"ticks\">\n";
  for (const double t : x_ticks)
    if (t >= f.x_min - 1e-12 && t <= f.x_max + 1e-12)
      s += "<text x=\"" + coordinate(xs.at(t)) + "\" y=\"" + coordinate(BOTTOM + 18) + "\" text-anchor=\"middle\">" +
           number(t) + "</text>\n";
  for (const double t : y_ticks)
    s += "<text x=\"" + coordinate(LEFT - 6) + "\" y=\"" + coordinate(ys.at(t) + 4) + "\" text-anchor=\"end\">" +
         number(t) + "</text>\n";
  s += "</g>\n";
  s += "<text x=\"" + coordinate((LEFT + RIGHT) / 2) + "\" y=\"" + coordinate(BOTTOM + 42) +
       "\" text-anchor=\"middle\">" + escaped(f.x_label) + "</text>\n";
  s += "<text transform=\"translate(22 " + coordinate((TOP + BOTTOM) / 2) +
       ") rotate(-90)\" text-anchor=\"middle\">" + escaped(f.y_label) + "</text>\n";

  // The curves, clipped to the plot area.
  s += "<clipPath id=\"plot-area\"><rect x=\"" + coordinate(LEFT) + "\" y=\"" + coordinate(TOP) + "\" width=\"" +
       coordinate(RIGHT - LEFT) + "\" height=\"" + coordinate(BOTTOM - TOP) + "\"/></clipPath>\n";
  s += "<g clip-path=\"url(#plot-area)\" fill=\"none\" stroke-width=\"1.6\">\n";
  for (const Curve& c : f.curves) {
    s += "<path class=\"" + escaped(c.kind) + "\" stroke=\"" + PALETTE[c.colour % 10] + "\"";
    if (c.dashed) s += " stroke-dasharray=\"6 4\"";
    s += " d=\"" + path_data(c, xs, ys) + "\"/>\n";
    if (!c.markers) continue;
    for (std::size_t i = 0; i < c.x.size() && i < c.y.size(); ++i) {
      if (!std::isfinite(c.x[i]) || !std::isfinite(c.y[i])) continue;
      s += "<circle cx=\"" + coordinate(xs.at(c.x[i])) + "\" cy=\"" + coordinate(ys.at(c.y[i])) +
           "\" r=\"2.2\" fill=\"" + PALETTE[c.colour % 10] + "\" stroke=\"none\"/>\n";
    }
  }
  s += "</g>\n";

  // The legend, in columns of LEGEND_ROWS entries right of the plot.
  s += "<g class=\"legend\">\n";
  int entry = 0;
  for (const Curve& c : f.curves) {
    if (c.label.empty()) continue;
    const double x = RIGHT + 20.0 + (entry / LEGEND_ROWS) * 200.0;
    const double y = TOP + 8.0 + (entry % LEGEND_ROWS) * 17.0;
    s += "<line x1=\"" + coordinate(x) + "\" y1=\"" + coordinate(y) + "\" x2=\"" + coordinate(x + 24) + "\" y2=\"" +
         coordinate(y) + "\" stroke=\"" + PALETTE[c.colour % 10] + "\" stroke-width=\"2\"" +
         (c.dashed ? " stroke-dasharray=\"6 4\"" : "") + "/>\n";
    s += "<text x=\"" + coordinate(x + 30) + "\" y=\"" + coordinate(y + 4) + "\">" + escaped(c.label) + "</text>\n";
    ++entry;
  }
  if (!f.note.empty()) {
    s += "<text x=\"" + coordinate(RIGHT + 20.0) + "\" y=\"" +
         coordinate(TOP + 8.0 + std::min(entry, LEGEND_ROWS) * 17.0 + 12.0) + "\" font-size=\"11\">" +
         escaped(f.note) + "</text>\n";
  }
  s += "</g>\n</svg>\n";
  return s;
}
