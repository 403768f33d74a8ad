#include "figure/svg_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "figure/curve_svg.h"
#include "figure/figure_legend.h"
#include "figure/svg_elements.h"
#include "figure/svg_text.h"

namespace ade1d {

namespace {

constexpr double WIDTH = 880.0;  // at least; a long legend beside the plot widens the figure
constexpr double LEFT = 80.0;    // the plot's left edge
constexpr double RIGHT_BESIDE = 640.0;  // the plot's right edge when the legend stands beside it
// Otherwise the plot reaches this close to the figure's right edge: room for half of the
// last x tick's label.
constexpr double RIGHT_MARGIN = 24.0;
constexpr double PLOT_HEIGHT = 400.0;
// The panel under the plot shows the size and the sign of what scatters about 0, read
// against its zero line, not a curve's shape: 120 px, under 400, is about a quarter of the
// plots' height, room for three to five labelled ticks and for a run of one sign or an
// outlier to stand out, while the plot above keeps the detail of the curves.
constexpr double PANEL_HEIGHT = 120.0;
constexpr double PANEL_GAP = 20.0;  // between the plot and the panel: room for their end ticks' labels
constexpr double PANEL_LABEL_SPACING = 24.0;   // at least, between the panel's labelled ticks
constexpr double TITLE_TOP = 50.0;       // the plot's top edge under a title alone
constexpr double CAPTION_LINE = 16.0;    // caption and warnings: 12 px text
constexpr double CAPTION_SIZE = 12.0;
constexpr double BELOW_PLOT = 70.0;      // tick labels and the x label
constexpr double LEGEND_GAP = 20.0;      // between the plot and a legend beside it
constexpr double MARGIN = 16.0;
constexpr const char* WARNING_COLOUR = "#b00000";
constexpr const char* GRID_COLOUR = "#dddddd";
constexpr const char* ZERO_COLOUR = "#555555";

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

bool x_shown(const PlotFrame& frame, double t) {
  return t >= frame.x_lo - 1e-9 * std::fabs(frame.x_hi - frame.x_lo) &&
         t <= frame.x_hi + 1e-9 * std::fabs(frame.x_hi - frame.x_lo);
}

// Where the plots stand in the figure, and their ticks.
struct Layout {
  double width = WIDTH, height = 0.0;
  CaptionLines lines;
  PlotFrame plot;
  std::optional<PlotFrame> panel;
  std::vector<double> x_ticks, y_ticks, panel_ticks;
};

// The panel's axis: symmetric about 0 and reaching every finite value and the least.
std::vector<double> panel_ticks(const Panel& p) {
  double m = std::isfinite(p.least) ? std::fabs(p.least) : 0.0;
  for (const Curve& c : p.curves)
    for (const double y : c.y)
      if (std::isfinite(y)) m = std::max(m, std::fabs(y));
  return nice_ticks(m > 0.0 ? -m : -1.0, m > 0.0 ? m : 1.0);
}

Layout layout_of(const Figure& f, double width, double right) {
  Layout l;
  l.width = width;
  l.lines = caption_lines(f, width - LEFT - MARGIN);
  const double top = TITLE_TOP + CAPTION_LINE * static_cast<double>(l.lines.count()) + (l.lines.count() ? 6.0 : 0.0);
  double y_lo = 0.0, y_hi = 1.0;
  y_range(f, y_lo, y_hi);
  l.y_ticks = nice_ticks(y_lo, y_hi);
  double x_min = std::isfinite(f.x_min) ? f.x_min : 0.0;
  double x_max = std::isfinite(f.x_max) ? f.x_max : x_min + 1.0;
  if (!(x_max > x_min)) {
    const std::vector<double> around = nice_ticks(x_min, x_max);
    x_min = around.front();
    x_max = around.back();
  }
  l.x_ticks = nice_ticks(x_min, x_max);
  l.plot = {LEFT, right, top, top + PLOT_HEIGHT, x_min, x_max, l.y_ticks.front(), l.y_ticks.back()};
  double bottom = l.plot.bottom;
  if (f.panel) {
    l.panel_ticks = panel_ticks(*f.panel);
    l.panel = PlotFrame{LEFT, right, bottom + PANEL_GAP, bottom + PANEL_GAP + PANEL_HEIGHT,
                        x_min, x_max, l.panel_ticks.front(), l.panel_ticks.back()};
    bottom = l.panel->bottom;
  }
  l.height = bottom + BELOW_PLOT;
  return l;
}

// The panel's ticks that get a label and a grid line: every k-th from 0, for the least k
// that keeps them PANEL_LABEL_SPACING apart; the ends alone on an axis without 0.
std::vector<double> labelled_ticks(const std::vector<double>& ticks, const PlotFrame& frame) {
  const auto zero = std::find(ticks.begin(), ticks.end(), 0.0);
  if (zero == ticks.end() || ticks.size() < 2) return {ticks.front(), ticks.back()};
  const double spacing = (frame.bottom - frame.top) / static_cast<double>(ticks.size() - 1);
  const long k = std::max(1L, static_cast<long>(std::ceil(PANEL_LABEL_SPACING / spacing - 1e-9)));
  std::vector<double> kept;
  for (std::size_t i = 0; i < ticks.size(); ++i)
    if ((static_cast<long>(i) - (zero - ticks.begin())) % k == 0) kept.push_back(ticks[i]);
  return kept;
}

// The grid at the ticks, the frame, and the y ticks' labels at the left.
std::string plot_axes(const PlotFrame& frame, const std::vector<double>& x_ticks, const std::vector<double>& y_ticks) {
  const std::vector<std::string> y_labels = tick_labels(y_ticks);
  std::string s = std::string("<g class=\"axes\" stroke=\"") + GRID_COLOUR + "\">\n";
  for (const double t : x_ticks)
    if (x_shown(frame, t)) s += line_element(pixel_x(frame, t), frame.top, pixel_x(frame, t), frame.bottom);
  for (const double t : y_ticks) s += line_element(frame.left, pixel_y(frame, t), frame.right, pixel_y(frame, t));
  s += "</g>\n";
  s += rect_element(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                    " fill=\"none\" stroke=\"black\"");
  s += "<g class=\"ticks\">\n";
  for (std::size_t i = 0; i < y_ticks.size(); ++i)
    s += text_element(frame.left - 6, pixel_y(frame, y_ticks[i]) + 4, y_labels[i], " text-anchor=\"end\"");
  return s + "</g>\n";
}

// The x ticks' labels and the x label under the frame.
std::string x_axis_labels(const Figure& f, const PlotFrame& frame, const std::vector<double>& x_ticks) {
  const std::vector<std::string> x_labels = tick_labels(x_ticks);
  std::string s = "<g class=\"ticks\">\n";
  for (std::size_t i = 0; i < x_ticks.size(); ++i)
    if (x_shown(frame, x_ticks[i]))
      s += text_element(pixel_x(frame, x_ticks[i]), frame.bottom + 18, x_labels[i], " text-anchor=\"middle\"");
  s += "</g>\n";
  return s + text_element((frame.left + frame.right) / 2, frame.bottom + 42, f.x_label, " text-anchor=\"middle\"");
}

std::string y_axis_label(const std::string& label, const PlotFrame& frame) {
  return "<text transform=\"translate(22 " + coordinate((frame.top + frame.bottom) / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">" + escaped(label) + "</text>\n";
}

// The lines, cut at the frame and clipped to it for the width of their strokes; over
// them the markers, whole even at the frame's edge where a run's first and last lie.
std::string curves_svg(const std::vector<Curve>& curves, const PlotFrame& frame, const std::string& clip_id) {
  std::string s = "<clipPath id=\"" + clip_id + "\">" +
                  rect_element(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top) +
                  "</clipPath>\n";
  std::string markers;
  s += "<g clip-path=\"url(#" + clip_id + ")\" fill=\"none\" stroke-width=\"1.6\">\n";
  for (const Curve& c : curves) {
    CurveElements e = curve_svg(c, frame, colour_of(c));
    s += e.path;
    markers += e.markers;
  }
  return s + "</g>\n" + markers;
}

// The panel: its grid, frame and zero line, its labelled ticks and y label, its curves.
std::string panel_svg(const Panel& p, const PlotFrame& frame, const std::vector<double>& x_ticks,
                      const std::vector<double>& ticks) {
  std::string s = plot_axes(frame, x_ticks, labelled_ticks(ticks, frame));
  s += line_element(frame.left, pixel_y(frame, 0.0), frame.right, pixel_y(frame, 0.0),
                    std::string(" class=\"zero-line\" stroke=\"") + ZERO_COLOUR + "\"");
  s += y_axis_label(p.y_label, frame);
  return s + curves_svg(p.curves, frame, "panel-area");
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
  // The legend goes over the plot, which then takes the figure's width, where a corner is
  // free of the curves; else beside the plot, whose width it then decides.
  const Legend legend = legend_of(f, legend_rows(f, PLOT_HEIGHT));
  const bool any_legend = !legend.entries.empty() || !f.legend_title.empty() || !f.note.empty();
  Layout l = layout_of(f, WIDTH, WIDTH - RIGHT_MARGIN);
  const std::optional<PixelBox> box = any_legend ? legend_corner(f, legend, l.plot) : std::nullopt;
  if (any_legend && !box) {
    l = layout_of(f, std::max(WIDTH, RIGHT_BESIDE + LEGEND_GAP + legend_width(f, legend) + MARGIN), RIGHT_BESIDE);
  }

  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + coordinate(l.width) + "\" height=\"" +
       coordinate(l.height) + "\" viewBox=\"0 0 " + coordinate(l.width) + " " + coordinate(l.height) +
       "\" font-family=\"sans-serif\" font-size=\"13\">\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  s += text_element((l.plot.left + l.plot.right) / 2, 28, f.title, " text-anchor=\"middle\" font-size=\"16\"");
  double y = TITLE_TOP - 2.0;
  for (const std::string& line : l.lines.caption) {
    s += text_element(LEFT, y, line, " class=\"caption\" font-size=\"12\" fill=\"#333333\"");
    y += CAPTION_LINE;
  }
  for (const std::string& line : l.lines.warnings) {
    s += text_element(LEFT, y, line,
                      std::string(" class=\"warning\" font-size=\"12\" fill=\"") + WARNING_COLOUR + "\"");
    y += CAPTION_LINE;
  }
  s += plot_axes(l.plot, l.x_ticks, l.y_ticks);
  s += x_axis_labels(f, l.panel ? *l.panel : l.plot, l.x_ticks);
  s += y_axis_label(f.y_label, l.plot);
  s += curves_svg(f.curves, l.plot, "plot-area");
  if (f.panel) s += panel_svg(*f.panel, *l.panel, l.x_ticks, l.panel_ticks);
  if (box) s += legend_in_box_svg(f, legend, *box);
  else if (any_legend) s += legend_svg(f, legend, RIGHT_BESIDE + LEGEND_GAP, l.plot.top);
  s += "</svg>\n";
  return s;
}

}  // namespace ade1d
