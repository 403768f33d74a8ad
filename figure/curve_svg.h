// One curve of a figure as SVG elements: the pieces of its line, clipped at the plot's
// frame, and its markers inside the frame.
#pragma once
#include <string>

#include "figure/svg_figure.h"

namespace ade1d {

// The plot area in pixels and the data values at its edges (y grows upward).
struct PlotFrame {
  double left = 0.0, right = 1.0, top = 0.0, bottom = 1.0;
  double x_lo = 0.0, x_hi = 1.0, y_lo = 0.0, y_hi = 1.0;
};

double pixel_x(const PlotFrame& frame, double x);
double pixel_y(const PlotFrame& frame, double y);

// A rectangle in pixels (y grows downward).
struct PixelBox {
  double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
};

// The elements of a curve: a <path class="KIND"> of the joined pieces when there are any,
// and a <g class="KIND markers"> of circles when the curve has markers; colour strokes the
// line and fills the markers. Points that are not finite break the line; two successive
// points further apart than join_within pixels are not joined. A point within a third of
// a pixel of the last one drawn is left out of the path, a marker within half a pixel of
// the last marker too, so that the size stays bounded by the plot's pixels.
struct CurveElements {
  std::string path;     // cut at the frame; to be clipped to it for the stroke's width
  std::string markers;  // drawn whole; a point above or below the frame as a triangle at its edge
};
CurveElements curve_svg(const Curve& curve, const PlotFrame& frame, const std::string& colour);

// Whether anything curve_svg draws of the curve reaches into the box: a piece of its line
// (taken as a line of no width) or a marker (taken as its whole circle).
bool curve_meets(const Curve& curve, const PlotFrame& frame, const PixelBox& box);

// Two decimals: the resolution of every coordinate in the figure.
std::string coordinate(double v);

}  // namespace ade1d
