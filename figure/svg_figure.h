// A line figure as an SVG document: axes with ticks and labels, curves as paths (a NaN
// in a curve leaves a gap), solid or dashed, and a legend of the curves' labels.
#pragma once
#include <string>
#include <vector>

struct Curve {
  std::string label;      // shown in the legend unless empty
  std::vector<double> x;  // as many as y
  std::vector<double> y;  // NaN or an infinity: no point, the curve breaks there
  bool dashed = false;
  bool markers = false;   // a dot at every finite point
  int colour = 0;         // index into the figure's palette; curves of one time share it
  std::string kind;       // the path's class, such as "numerical" or "exact"
};

struct Figure {
  std::string title;
  std::string x_label;
  std::string y_label;
  double x_min = 0.0;
  double x_max = 1.0;
  std::string note;  // a line under the legend, such as what solid and dashed mean
  std::vector<Curve> curves;
};

// The y axis spans every finite value of the curves, widened to round tick values.
std::string render_svg(const Figure& figure);

// Round tick values from at or below lo to at or above hi, 1, 2 or 5 times a power of ten apart.
std::vector<double> nice_ticks(double lo, double hi);
