#include "figure/svg_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "figure/curve_svg.h"
#include "figure/svg_text.h"

namespace ade1d {

namespace {

constexpr double WIDTH = 880.0;  // at least; a long legend widens the figure
constexpr double LEFT = 80.0;    // plot area within the figure
constexpr double RIGHT = 640.0;
constexpr double PLOT_HEIGHT = 400.0;
constexpr double TITLE_TOP = 50.0;       // the plot's top edge under a title alone
constexpr double CAPTION_LINE = 16.0;    // caption and warnings: 12 px text
constexpr double CAPTION_SIZE = 12.0;
constexpr double BELOW_PLOT = 70.0;      // tick labels and the x label
constexpr double LEGEND_GAP = 20.0;      // between the plot and the legend
constexpr double LEGEND_LINE = 17.0;
constexpr double LEGEND_SIZE = 13.0;
constexpr double NOTE_SIZE = 11.0;
constexpr double LEGEND_MARKER = 2.4;  // the least radius of a marker in the legend, where it must be seen
constexpr double MARGIN = 16.0;
constexpr const char* WARNING_COLOUR = "#b00000";
constexpr const char* PALETTE[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                                   "#8c564b", "#e377c2", "#17becf", "#7f7f7f", "#bcbd22"};

std::string colour_of(const Curve& c) {
  if (!c.stroke.empty()) return escaped(c.stroke);
  const int n = static_cast<int>(std::size(PALETTE));
  return PALETTE[((c.colour % n) + n) % n];
}

std::string text_element(double x, double y, const std::string& text, const std::string& attributes = "") {
  return "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\"" + attributes + ">" + escaped(text) +
         "</text>\n";
}

std::string line_element(double x1, double y1, double x2, double y2, const std::string& attributes = "") {
  return "<line x1=\"" + coordinate(x1) + "\" y1=\"" + coordinate(y1) + "\" x2=\"" + coordinate(x2) + "\" y2=\"" +
         coordinate(y2) + "\"" + attributes + "/>\n";
}

// The y values the axis must show: the fixed range, or every finite value and 0.
void y_range(const Figure& f, double& lo, double& hi) {
  if (f.y_fixed && std::isfinite(f.y_min) && std::isfinite(f.y_max)) {
    lo = std::min(f.y_min, f.y_max);
    hi = std::max(f.y_min, f.y_max);
    return;
  }
  lo = 0.0;
  hi = 0.0;
  for (const Curve& c : f.curves)
    for (const double y : c.y)
      if (std::isfinite(y)) {
        lo = std::min(lo, y);
        hi = std::max(hi, y);
      }
}

// The legend's entries: every labelled curve, or when they do not fit in `rows`, as many
// spread evenly from the first to the last with a line saying how many are left out.
struct Legend {
  std::vector<const Curve*> entries;
  std::string more;  // "... and 12 more", or empty
};

Legend legend_of(const Figure& f, int rows) {
  std::vector<const Curve*> labelled;
  for (const Curve& c : f.curves)
    if (!c.label.empty()) labelled.push_back(&c);
  Legend legend;
  const int n = static_cast<int>(labelled.size());
  if (n <= rows) {
    legend.entries = labelled;
    return legend;
  }
  const int shown = std::max(2, rows - 1);
  for (int j = 0; j < shown; ++j) legend.entries.push_back(labelled[static_cast<std::size_t>(
      std::lround(static_cast<double>(j) * (n - 1) / (shown - 1)))]);
  legend.more = "... and " + std::to_string(n - shown) + " more";
  return legend;
}

// The lines of the caption and of the warnings, wrapped to the width.
struct CaptionLines {
  std::vector<std::string> caption, warnings;
  std::size_t count() const { return caption.size() + warnings.size(); }
};

CaptionLines caption_lines(const Figure& f, double width) {
  CaptionLines lines;
  for (const std::string& line : f.caption)
    for (std::string& piece : wrapped(line, width, CAPTION_SIZE)) lines.caption.push_back(std::move(piece));
  for (const std::string& line : f.warnings)
    for (std::string& piece : wrapped(line, width, CAPTION_SIZE)) lines.warnings.push_back(std::move(piece));
  return lines;
}

std::string axes(const Figure& f, const PlotFrame& frame, const std::vector<double>& x_ticks,
                 const std::vector<double>& y_ticks) {
  const std::vector<std::string> x_labels = tick_labels(x_ticks);
  const std::vector<std::string> y_labels = tick_labels(y_ticks);
  const auto x_shown = [&](double t) {
    return t >= frame.x_lo - 1e-9 * std::fabs(frame.x_hi - frame.x_lo) &&
           t <= frame.x_hi + 1e-9 * std::fabs(frame.x_hi - frame.x_lo);
  };
  std::string s = "<g class=\"axes\" stroke=\"#dddddd\">\n";
  for (const double t : x_ticks)
    if (x_shown(t)) s += line_element(pixel_x(frame, t), frame.top, pixel_x(frame, t), frame.bottom);
  for (const double t : y_ticks) s += line_element(frame.left, pixel_y(frame, t), frame.right, pixel_y(frame, t));
  s += "</g>\n";
  s += "<rect x=\"" + coordinate(frame.left) + "\" y=\"" + coordinate(frame.top) + "\" width=\"" +
       coordinate(frame.right - frame.left) + "\" height=\"" + coordinate(frame.bottom - frame.top) +
       "\" fill=\"none\" stroke=\"black\"/>\n";
  s += "<g class=\"ticks\">\n";
  for (std::size_t i = 0; i < x_ticks.size(); ++i)
    if (x_shown(x_ticks[i]))
      s += text_element(pixel_x(frame, x_ticks[i]), frame.bottom + 18, x_labels[i], " text-anchor=\"middle\"");
  for (std::size_t i = 0; i < y_ticks.size(); ++i)
    s += text_element(frame.left - 6, pixel_y(frame, y_ticks[i]) + 4, y_labels[i], " text-anchor=\"end\"");
  s += "</g>\n";
  s += text_element((frame.left + frame.right) / 2, frame.bottom + 42, f.x_label, " text-anchor=\"middle\"");
  s += "<text transform=\"translate(22 " + coordinate((frame.top + frame.bottom) / 2) +
       ") rotate(-90)\" text-anchor=\"middle\">" + escaped(f.y_label) + "</text>\n";
  return s;
}

std::string legend_svg(const Figure& f, const Legend& legend, double x, double top) {
  std::string s = "<g class=\"legend\">\n";
  double y = top + 8.0;
  if (!f.legend_title.empty()) {
    s += text_element(x, y + 4, f.legend_title, " class=\"legend-title\" font-weight=\"bold\"");
    y += LEGEND_LINE;
  }
  for (const Curve* c : legend.entries) {
    const std::string colour = colour_of(*c);
    if (std::isinf(c->join_within)) {  // a curve joined only in places shows its markers alone
      s += line_element(x, y, x + 24, y, " stroke=\"" + colour + "\" stroke-width=\"2\"" +
                                             (c->dashed ? " stroke-dasharray=\"6 4\"" : ""));
    }
    if (c->markers) {
      s += "<circle cx=\"" + coordinate(x + 12) + "\" cy=\"" + coordinate(y) + "\" r=\"" +
           coordinate(std::max(c->marker_radius, LEGEND_MARKER)) + "\" fill=\"" + colour + "\"/>\n";
    }
    s += text_element(x + 30, y + 4, c->label, " class=\"legend-entry\"");
    y += LEGEND_LINE;
  }
  if (!legend.more.empty()) {
    s += text_element(x + 30, y + 4, legend.more);
    y += LEGEND_LINE;
  }
  if (!f.note.empty()) s += text_element(x, y + 12, f.note, " font-size=\"11\"");
  return s + "</g>\n";
}

// How wide the legend is: its widest line.
double legend_width(const Figure& f, const Legend& legend) {
  double width = std::max(text_width(f.legend_title, LEGEND_SIZE), text_width(f.note, NOTE_SIZE));
  for (const Curve* c : legend.entries) width = std::max(width, 30.0 + text_width(c->label, LEGEND_SIZE));
  return std::max(width, 30.0 + text_width(legend.more, LEGEND_SIZE));
}

}  // namespace

std::string ramp_colour(double fraction) {
  // Anchors of a perceptually even ramp, stopping short of the yellow that white paper hides.
  static constexpr double anchors[][3] = {{68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {122, 209, 81}};
  constexpr int last = static_cast<int>(std::size(anchors)) - 1;
  const double t = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0) * last;
  const int i = std::min(static_cast<int>(t), last - 1);
  const double w = t - i;
  char text[8];
  const auto channel = [&](int k) {
    return static_cast<int>(std::lround(anchors[i][k] + (anchors[i + 1][k] - anchors[i][k]) * w));
  };
  std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(0), channel(1), channel(2));
  return text;
}

std::string render_svg(const Figure& f) {
  // The legend first, since its width decides the figure's, and that the caption's lines.
  const int rows = static_cast<int>((PLOT_HEIGHT - 8.0) / LEGEND_LINE) - (f.legend_title.empty() ? 0 : 1) -
                   (f.note.empty() ? 0 : 2);
  const Legend legend = legend_of(f, std::max(rows, 2));
  const double width = std::max(WIDTH, RIGHT + LEGEND_GAP + legend_width(f, legend) + MARGIN);
  const CaptionLines lines = caption_lines(f, width - LEFT - MARGIN);
  const double top = TITLE_TOP + CAPTION_LINE * static_cast<double>(lines.count()) + (lines.count() ? 6.0 : 0.0);
  const double height = top + PLOT_HEIGHT + BELOW_PLOT;

  double y_lo = 0.0, y_hi = 1.0;
  y_range(f, y_lo, y_hi);
  const std::vector<double> y_ticks = nice_ticks(y_lo, y_hi);
  double x_min = std::isfinite(f.x_min) ? f.x_min : 0.0;
  double x_max = std::isfinite(f.x_max) ? f.x_max : x_min + 1.0;
  if (!(x_max > x_min)) {
    const std::vector<double> around = nice_ticks(x_min, x_max);
    x_min = around.front();
    x_max = around.back();
  }
  const std::vector<double> x_ticks = nice_ticks(x_min, x_max);
  const PlotFrame frame{LEFT, RIGHT, top, top + PLOT_HEIGHT, x_min, x_max, y_ticks.front(), y_ticks.back()};

  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + coordinate(width) + "\" height=\"" +
       coordinate(height) + "\" viewBox=\"0 0 " + coordinate(width) + " " + coordinate(height) +
       "\" font-family=\"sans-serif\" font-size=\"13\">\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  s += text_element((LEFT + RIGHT) / 2, 28, f.title, " text-anchor=\"middle\" font-size=\"16\"");
  double y = TITLE_TOP - 2.0;
  for (const std::string& line : lines.caption) {
    s += text_element(LEFT, y, line, " class=\"caption\" font-size=\"12\" fill=\"#333333\"");
    y += CAPTION_LINE;
  }
  for (const std::string& line : lines.warnings) {
    s += text_element(LEFT, y, line,
                      std::string(" class=\"warning\" font-size=\"12\" fill=\"") + WARNING_COLOUR + "\"");
    y += CAPTION_LINE;
  }
  s += axes(f, frame, x_ticks, y_ticks);

  // The lines, cut at the frame and clipped to it for the width of their strokes; over
  // them the markers, whole even at the frame's edge where a run's first and last lie.
  s += "<clipPath id=\"plot-area\"><rect x=\"" + coordinate(frame.left) + "\" y=\"" + coordinate(frame.top) +
       "\" width=\"" + coordinate(frame.right - frame.left) + "\" height=\"" + coordinate(frame.bottom - frame.top) +
       "\"/></clipPath>\n";
  std::string markers;
  s += "<g clip-path=\"url(#plot-area)\" fill=\"none\" stroke-width=\"1.6\">\n";
  for (const Curve& c : f.curves) {
    CurveElements e = curve_svg(c, frame, colour_of(c));
    s += e.path;
    markers += e.markers;
  }
  s += "</g>\n" + markers;
  s += legend_svg(f, legend, RIGHT + LEGEND_GAP, frame.top);
  s += "</svg>\n";
  return s;
}

}  // namespace ade1d
