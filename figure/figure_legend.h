// The legend of a figure: its entries, its size, its elements, and where it goes: inside
// the plot, in a corner that no curve reaches, so that the plot keeps the figure's width;
// beside the plot when every corner is taken or the legend is too large for one.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "figure/curve_svg.h"
#include "figure/svg_figure.h"

namespace ade1d {

// Every labelled curve, or when they do not fit in `rows` (at least 2), as many spread
// evenly from the first to the last with a line saying how many are left out.
struct Legend {
  std::vector<const Curve*> entries;
  std::string more;  // "... and 12 more", or empty
};
Legend legend_of(const Figure& f, int rows);

// The rows beside a plot of this height: the entries and "... and N more", after the
// legend's title and the note.
int legend_rows(const Figure& f, double plot_height);

// The size of the legend's lines in pixels: the widest line, and from the top of the first
// line to the foot of the note.
double legend_width(const Figure& f, const Legend& legend);
double legend_height(const Figure& f, const Legend& legend);

// The legend's elements beside the plot: its lines start at x, the first one's top at top.
std::string legend_svg(const Figure& f, const Legend& legend, double x, double top);
// The same over the plot, in a white box with a thin border: the box of legend_corner.
std::string legend_in_box_svg(const Figure& f, const Legend& legend, const PixelBox& box);

// The box of a legend inside the frame, its lines inset by a padding: the first
// of the corners top left, top right, bottom right and bottom left that no curve of the
// figure reaches (curve_meets, with a few pixels to spare); none when every corner is
// reached, when the legend is empty or cut short ("... and N more"), or when it would take
// more than half the plot's height or three fifths of its width.
std::optional<PixelBox> legend_corner(const Figure& f, const Legend& legend, const PlotFrame& frame);

}  // namespace ade1d
