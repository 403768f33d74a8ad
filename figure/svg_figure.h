// A line figure as an SVG document: a title and a caption, axes with ticks and labels,
// curves as paths and markers clipped at the frame (a NaN in a curve leaves a gap), solid
// or dashed, a legend of the curves' labels in a corner of the plot that no curve reaches
// or else beside the plot, and optionally a shorter panel under the plot on the same x axis.
#pragma once
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace ade1d {

struct Curve {
  std::string label;      // shown in the legend unless empty
  std::vector<double> x;  // as many as y
  std::vector<double> y;  // NaN or an infinity: no point, the curve breaks there
  bool dashed = false;
  bool markers = false;   // a dot at every finite point
  int colour = 0;         // index into the figure's palette; curves of one time share it
  std::string kind;       // the class of the curve's elements, such as "numerical" or "exact"
  // Two successive points are joined by a line only when they lie at most this many
  // pixels apart on the plot; 0 draws the markers alone.
  double join_within = INFINITY;
  std::string stroke{};   // an SVG colour ("#3b528b") in place of the palette's, when not empty
  double marker_radius = 2.4;  // pixels
  double opacity = 1.0;        // below 1 the curve recedes behind the others
};

// A shorter plot under the figure's, sharing its x axis, for values that scatter about 0
// such as the residuals of a fit: its y axis is symmetric about 0, where a line is drawn,
// and spans the curves' finite values and at least -least..least. Its curves are not in
// the legend.
struct Panel {
  std::string y_label;
  std::vector<Curve> curves;
  double least = 0.0;
};

struct Figure {
  std::string title;
  std::string x_label;
  std::string y_label;
  double x_min = 0.0;
  double x_max = 1.0;
  std::string note;  // a line under the legend, such as what solid and dashed mean
  std::vector<Curve> curves;
  std::vector<std::string> caption{}; // lines under the title, wrapped to the figure's width
  std::vector<std::string> warnings{};  // lines under the caption, in red
  std::string legend_title{};         // a line above the legend's entries
  // With y_fixed the y axis spans y_min..y_max (widened to round ticks) and the curves are
  // clipped at the frame; otherwise it spans every finite value of the curves and 0.
  bool y_fixed = false;
  double y_min = 0.0;
  double y_max = 1.0;
  std::optional<Panel> panel{};  // the x axis's ticks and label then go under the panel
};

// The whole document. Its size is bounded by the number of points and by the plot's
// pixels: points that fall within a fraction of a pixel of the last one drawn are merged.
std::string render_svg(const Figure& figure);

// Round tick values from at or below lo to at or above hi, 1, 2 or 5 times a power of ten
// apart, 2 to 11 of them (the order of lo and hi does not matter). A flat range is widened
// around its value (0 to 1 for 0); a range narrower than its values can show is widened
// to that; for ends beyond +-1e300 or closer to 0 than 1e-300 the ticks are lo and hi alone.
//   0, 1      -> 0 0.2 0.4 0.6 0.8 1        -440, 436 -> -600 -400 ... 600
//   0, 0.61   -> 0 0.1 ... 0.7              5, 5      -> 2 3 4 5 6 7 8 (around the value)
std::vector<double> nice_ticks(double lo, double hi);

// A colour of a sequential ramp from dark blue (0) through teal to green (1), for curves
// too many for the palette's ten colours that follow one another, such as times.
std::string ramp_colour(double fraction);

// The tick values as text, with as many digits as tell them apart ("%g" with at least 6).
std::vector<std::string> tick_labels(const std::vector<double>& ticks);

}  // namespace ade1d
