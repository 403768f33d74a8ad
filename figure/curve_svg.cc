#include "figure/curve_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "figure/svg_text.h"

namespace ade1d {

namespace {

constexpr double PATH_RESOLUTION = 1.0 / 3.0;  // pixels
constexpr double MARKER_RESOLUTION = 0.5;
// The frame's edges are taken this far out, so that a curve along an edge (a concentration
// of 0 on the lower one) is kept whole; the clip path trims it to the frame when drawn.
constexpr double EDGE_ALLOWANCE = 1.0;

struct Pixel {
  double x = 0.0, y = 0.0;
};

double distance(Pixel a, Pixel b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The part of segment a-b inside the box (Liang-Barsky), or nothing.
std::optional<std::pair<Pixel, Pixel>> clipped(Pixel a, Pixel b, const PixelBox& box) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return std::nullopt;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  if (t0 > t1) return std::nullopt;
  const Pixel from = t0 > 0.0 ? Pixel{a.x + t0 * dx, a.y + t0 * dy} : a;
  const Pixel to = t1 < 1.0 ? Pixel{a.x + t1 * dx, a.y + t1 * dy} : b;
  return std::make_pair(from, to);
}

// Where a marker is drawn: at its point within the box, at the box's upper or lower edge
// for a point above or below it, nowhere for a point left or right of it.
std::optional<Pixel> pinned(Pixel p, const PixelBox& box) {
  if (p.x < box.left || p.x > box.right) return std::nullopt;
  return Pixel{p.x, std::clamp(p.y, box.top, box.bottom)};
}

std::string circle(Pixel p, double radius) {
  return "<circle cx=\"" + coordinate(p.x) + "\" cy=\"" + coordinate(p.y) + "\" r=\"" + coordinate(radius) + "\"/>\n";
}

// A triangle with its tip on the edge, pointing down past the lower edge or up past the upper.
std::string triangle(Pixel tip, bool down, double radius) {
  const double h = 2.5 * radius, w = 1.5 * radius;
  const double base = down ? tip.y - h : tip.y + h;
  return "<path class=\"beyond\" d=\"M" + coordinate(tip.x) + " " + coordinate(tip.y) + " L" + coordinate(tip.x - w) +
         " " + coordinate(base) + " L" + coordinate(tip.x + w) + " " + coordinate(base) + " Z\"/>\n";
}

// Path data built piece by piece; points closer than PATH_RESOLUTION to the last one
// written wait, and only the last of them is written when the piece ends.
struct PathData {
  std::string d;
  bool open = false;
  Pixel end;      // where the piece stands, written or not
  Pixel written;  // the last point written
  bool pending = false;

  void point(char command, Pixel p) {
    d += (d.empty() ? "" : " ") + std::string(1, command) + coordinate(p.x) + " " + coordinate(p.y);
    written = p;
  }
  void flush() {
    if (pending) point('L', end);
    pending = false;
  }
  void segment(Pixel a, Pixel b) {
    if (!open || a.x != end.x || a.y != end.y) {
      flush();
      point('M', a);
      open = true;
    }
    end = b;
    pending = distance(b, written) < PATH_RESOLUTION;
    if (!pending) point('L', b);
  }
  void breaks() {
    flush();
    open = false;
  }
};

}  // namespace

std::string coordinate(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

namespace {
// Where v lies between lo and hi, 0 to 1; by halves where the difference of values near the
// double limits would overflow.
double fraction(double v, double lo, double hi) {
  if (std::isinf(hi - lo)) return (v / 2 - lo / 2) / (hi / 2 - lo / 2);
  return (v - lo) / (hi - lo);
}
}  // namespace

double pixel_x(const PlotFrame& f, double x) { return f.left + fraction(x, f.x_lo, f.x_hi) * (f.right - f.left); }
double pixel_y(const PlotFrame& f, double y) { return f.bottom - fraction(y, f.y_lo, f.y_hi) * (f.bottom - f.top); }

namespace {

// What is drawn for one point of a curve: the piece of line from the point before, cut at
// the frame (none: the line breaks before it), and its marker, if it has one.
struct Step {
  std::optional<std::pair<Pixel, Pixel>> piece;
  std::optional<Pixel> marker;
  bool beyond = false;  // the marker stands at the frame's edge for a point above or below
  bool down = false;    // that point lies below the frame
};

// The points of a curve in order, as curve_svg draws them.
struct CurveWalk {
  const Curve& c;
  const PlotFrame& frame;
  PixelBox box;
  std::size_t n;
  std::size_t i = 0;
  std::optional<Pixel> previous{};
  std::optional<Pixel> last_marker{};

  CurveWalk(const Curve& curve, const PlotFrame& f)
      : c(curve),
        frame(f),
        box{f.left - EDGE_ALLOWANCE, f.right + EDGE_ALLOWANCE, f.top - EDGE_ALLOWANCE, f.bottom + EDGE_ALLOWANCE},
        n(std::min(curve.x.size(), curve.y.size())) {}

  std::optional<Pixel> at(std::size_t k) const {
    if (!std::isfinite(c.x[k]) || !std::isfinite(c.y[k])) return std::nullopt;
    const Pixel p{pixel_x(frame, c.x[k]), pixel_y(frame, c.y[k])};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return p;
  }

  // The next point's step; false after the last point.
  bool next(Step& step) {
    if (i == n) return false;
    step = Step{};
    const std::optional<Pixel> p = at(i++);
    if (p && previous && distance(*previous, *p) <= c.join_within) step.piece = clipped(*previous, *p, box);
    // A marker above or below the frame stands at its edge as a triangle pointing away.
    const std::optional<Pixel> shown = p && c.markers ? pinned(*p, box) : std::nullopt;
    if (shown && !(last_marker && distance(*last_marker, *shown) < MARKER_RESOLUTION)) {
      step.marker = shown;
      step.beyond = shown->y != p->y;
      step.down = shown->y < p->y;
      last_marker = shown;
    }
    previous = p;
    return true;
  }
};

bool inside(Pixel p, const PixelBox& b) { return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom; }

}  // namespace

CurveElements curve_svg(const Curve& c, const PlotFrame& frame, const std::string& colour) {
  PathData path;
  std::string markers;
  CurveWalk walk(c, frame);
  for (Step step; walk.next(step);) {
    if (step.piece) path.segment(step.piece->first, step.piece->second);
    else path.breaks();
    if (step.marker) markers += step.beyond ? triangle(*step.marker, step.down, c.marker_radius)
                                            : circle(*step.marker, c.marker_radius);
  }
  path.breaks();

  const std::string kind = escaped(c.kind);
  const std::string opacity = c.opacity < 1.0 ? " opacity=\"" + coordinate(std::max(c.opacity, 0.0)) + "\"" : "";
  CurveElements e;
  if (!path.d.empty()) {
    e.path = "<path class=\"" + kind + "\" stroke=\"" + colour + "\"" + opacity;
    if (c.dashed) e.path += " stroke-dasharray=\"6 4\"";
    e.path += " d=\"" + path.d + "\"/>\n";
  }
  if (!markers.empty()) {
    e.markers = "<g class=\"" + kind + " markers\" fill=\"" + colour + "\" stroke=\"none\"" + opacity + ">\n" +
                markers + "</g>\n";
  }
  return e;
}

bool curve_meets(const Curve& c, const PlotFrame& frame, const PixelBox& box) {
  // A marker reaches the box when its centre lies within the box widened by its radius,
  // a triangle at the frame's edge taken as its height.
  const double r = 2.5 * std::max(c.marker_radius, 0.0);
  const PixelBox widened{box.left - r, box.right + r, box.top - r, box.bottom + r};
  CurveWalk walk(c, frame);
  for (Step step; walk.next(step);) {
    if (step.piece && clipped(step.piece->first, step.piece->second, box)) return true;
    if (step.marker && inside(*step.marker, widened)) return true;
  }
  return false;
}

}  // namespace ade1d
