#include "figure/figure_legend.h"

#include <algorithm>
#include <cmath>

#include "figure/svg_elements.h"
#include "figure/svg_text.h"

namespace ade1d {

namespace {

constexpr double LEGEND_LINE = 17.0;
constexpr double LEGEND_SIZE = 13.0;
constexpr double NOTE_SIZE = 11.0;
constexpr double LEGEND_MARKER = 2.4;  // the least radius of a marker in the legend, where it must be seen
// Between the first line's top and the centre of its symbol.
constexpr double FIRST_CENTRE = 8.0;
// Around the lines of a legend over the plot, and between its box and the frame; the box
// keeps this far from every curve too, so that no symbol of the legend is taken for data.
constexpr double PADDING = 7.0;
constexpr double INSET = 6.0;
constexpr double CLEARANCE = 4.0;
// A legend over the plot takes at most these parts of it: the curves keep the rest in
// view, and a larger legend reads better beside them.
constexpr double MOST_HEIGHT = 0.5;
constexpr double MOST_WIDTH = 0.6;

// The title, the entries and "... and N more".
int lines_of(const Figure& f, const Legend& legend) {
  return static_cast<int>(legend.entries.size()) + (f.legend_title.empty() ? 0 : 1) + (legend.more.empty() ? 0 : 1);
}

}  // namespace

Legend legend_of(const Figure& f, int rows) {
  rows = std::max(rows, 2);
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

int legend_rows(const Figure& f, double plot_height) {
  return static_cast<int>((plot_height - FIRST_CENTRE) / LEGEND_LINE) - (f.legend_title.empty() ? 0 : 1) -
         (f.note.empty() ? 0 : 2);
}

double legend_width(const Figure& f, const Legend& legend) {
  double width = std::max(text_width(f.legend_title, LEGEND_SIZE), text_width(f.note, NOTE_SIZE));
  for (const Curve* c : legend.entries) width = std::max(width, 30.0 + text_width(c->label, LEGEND_SIZE));
  return std::max(width, 30.0 + text_width(legend.more, LEGEND_SIZE));
}

double legend_height(const Figure& f, const Legend& legend) {
  // The last line's descent ends 2 px above the next line's top, the note's 23 px below it.
  return LEGEND_LINE * lines_of(f, legend) + (f.note.empty() ? -2.0 : 23.0);
}

std::string legend_svg(const Figure& f, const Legend& legend, double x, double top) {
  std::string s = "<g class=\"legend\">\n";
  double y = top + FIRST_CENTRE;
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

std::string legend_in_box_svg(const Figure& f, const Legend& legend, const PixelBox& box) {
  return rect_element(box.left, box.top, box.right - box.left, box.bottom - box.top,
                      " class=\"legend-box\" fill=\"white\" stroke=\"#bbbbbb\"") +
         legend_svg(f, legend, box.left + PADDING, box.top + PADDING - 2.0);
}

std::optional<PixelBox> legend_corner(const Figure& f, const Legend& legend, const PlotFrame& frame) {
  if (legend.entries.empty() || !legend.more.empty()) return std::nullopt;
  const double width = legend_width(f, legend) + 2 * PADDING;
  // The lines' own blank above the first and below the last: 2 px each.
  const double height = legend_height(f, legend) + 2 * PADDING - 4.0;
  if (width > MOST_WIDTH * (frame.right - frame.left) || height > MOST_HEIGHT * (frame.bottom - frame.top)) {
    return std::nullopt;
  }
  const double left = frame.left + INSET, right = frame.right - INSET;
  const double top = frame.top + INSET, bottom = frame.bottom - INSET;
  const PixelBox corners[] = {{left, left + width, top, top + height},
                              {right - width, right, top, top + height},
                              {right - width, right, bottom - height, bottom},
                              {left, left + width, bottom - height, bottom}};
  for (const PixelBox& box : corners) {
    const PixelBox kept{box.left - CLEARANCE, box.right + CLEARANCE, box.top - CLEARANCE, box.bottom + CLEARANCE};
    if (std::none_of(f.curves.begin(), f.curves.end(), [&](const Curve& c) { return curve_meets(c, frame, kept); })) {
      return box;
    }
  }
  return std::nullopt;
}

}  // namespace ade1d
