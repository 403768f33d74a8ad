/*
 * Builds small figures, renders each with render_svg and reads the numbers and elements back out
 * of the returned text, so the layout is checked through what a viewer would get. The helpers find
 * attributes and path data by plain text search and lean on the order in which the document is
 * written: the plot's frame is the first rectangle that starts with an x. The ticks, the tick
 * labels and the escaping are also called directly. Most expected positions are taken from the
 * frame found in the text, a few from the layout's constants.
 */
#include "figure/svg_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "figure/svg_text.h"
#include "figure/xml_testing.h"

namespace ade1d {

namespace {

// Moves on by one character after a match, not by the length of part, so overlapping matches count
// too: "aa" is found twice in "aaa".
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The value of every attribute `name` in the text, as numbers.
std::vector<double> attribute_values(const std::string& text, const std::string& name) {
  std::vector<double> values;
  // The leading blank keeps a name from matching the tail of a longer one: width must not find
  // stroke-width.
  const std::string key = " " + name + "=\"";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    // strtod stops at the first character that is no part of a number, here the closing quote or a
    // percent sign, so "100%" reads as 100.
    values.push_back(std::strtod(text.c_str() + at + key.size(), nullptr));
  }
  return values;
}

// The numbers in the path data of the first path of the class.
std::vector<double> path_numbers(const std::string& svg, const std::string& kind) {
  // Gives x and y in turn, so odd indices are the y values. Without such a path the result is
  // empty, which the callers catch by asserting the size before they index.
  const std::size_t path = svg.find("<path class=\"" + kind + "\"");
  if (path == std::string::npos) return {};
  const std::size_t d = svg.find(" d=\"", path) + 4;
  const std::string data = svg.substr(d, svg.find('"', d) - d);
  std::vector<double> numbers;
  for (const char* p = data.c_str(); *p;) {
    // Letters and blanks are stepped over by hand because strtod takes no letter and would leave p
    // where it stands.
    if (*p == 'M' || *p == 'L' || *p == ' ') {
      ++p;
      continue;
    }
    char* end = nullptr;
    numbers.push_back(std::strtod(p, &end));
    p = end;
  }
  return numbers;
}

// The kind becomes the class of the path, which path_numbers searches for. There is no label, so
// the curve asks for no legend entry.
Curve curve(std::vector<double> x, std::vector<double> y) {
  Curve c;
  c.x = std::move(x);
  c.y = std::move(y);
  c.kind = "numerical";
  return c;
}

TEST(SvgFigure, AValueThatIsNoNumberBreaksTheCurve) {
  Figure f;
  f.curves.push_back(curve({0.0, 0.25, 0.5, 0.6, 0.75, 0.9, 1.0}, {1.0, NAN, 0.5, 0.4, INFINITY, 0.2, 0.1}));
  const std::string svg = render_svg(f);
  EXPECT_EQ(xml_problem(svg), "");
  const std::size_t d = svg.find(" d=\"M");
  ASSERT_NE(d, std::string::npos);
  // The search for the closing quote starts at d + 4, past the opening quote; from d it would find
  // the opening one and cut the data off.
  const std::string path = svg.substr(d, svg.find('"', d + 4) - d);
  EXPECT_EQ(count(path, "M"), 2) << path;  // 0.5-0.4 and 0.2-0.1; the lone first point has no line
  EXPECT_EQ(count(path, "L"), 2) << path;
}

TEST(SvgFigure, TicksAreRoundAndCoverTheRange) {
  struct Case {
    double lo, hi;
    std::vector<double> ticks;
  };
  // The outer ticks lie at or beyond the range, so 0.99 gets the same ticks as 1, and 0.61 needs
  // one at 0.7.
  const std::vector<Case> cases = {
      {0.0, 1.0, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}},
      {0.0, 0.99, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}},
      {0.0, 0.61, {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}},
      {-440.0, 436.0, {-600.0, -400.0, -200.0, 0.0, 200.0, 400.0, 600.0}},
      {0.0, 2.0e-7, {0.0, 5e-8, 1e-7, 1.5e-7, 2e-7}},
      {0.6, 0.0, {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6}},  // either order; 0.6 / 0.1 is not quite 6
      {5.0, 5.0, {2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}},
      {0.0, 0.0, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}},
  };
  for (const Case& c : cases) {
    const std::vector<double> t = nice_ticks(c.lo, c.hi);
    EXPECT_EQ(t, c.ticks) << c.lo << " " << c.hi;  // the decimals themselves: 0.3, not 0.30000000000000004
  }
}

TEST(SvgFigure, EveryFiniteRangeGetsAFewOrderedTicksWithDistinctLabels) {
  const double big = 3.4028234663852886e38;  // the largest float
  // Ranges where plain arithmetic breaks down: flat ones, neighbours at the smallest subnormal,
  // and ends so far apart that hi - lo overflows, as 1e308 - -1e308 does.
  const std::vector<std::pair<double, double>> ranges = {
      {-2e15, -2e15}, {-1e30, -1e30}, {-1e30, 0.0},     {-big, big},   {-big, -big},   {1e-38, 1e-38},
      {1e-45, 2e-45}, {1e15, 1e15 + 1.0}, {1000.0, 1000.001}, {-1e-300, 1e-300}, {1e305, 1e306}, {-1e308, 1e308},
      {5e-324, 5e-324}, {0.0, 4.9e-324},
  };
  for (const auto& [lo, hi] : ranges) {
    const std::vector<double> t = nice_ticks(lo, hi);
    ASSERT_GE(t.size(), 2u) << lo << " " << hi;
    EXPECT_LE(t.size(), 11u) << lo << " " << hi;
    // Strictly rising, since a step too small for the size of the values would round away and
    // repeat a tick.
    for (std::size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1], t[i]) << lo << " " << hi;
    EXPECT_LE(t.front(), std::min(lo, hi)) << lo << " " << hi;
    EXPECT_GE(t.back(), std::max(lo, hi)) << lo << " " << hi;
    const std::vector<std::string> labels = tick_labels(t);
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size()) << labels.front();

    // The whole figure of a flat or extreme curve: well formed, finite coordinates.
    Figure f;
    // Without y_fixed the axis takes in 0 as well, so the figure's ticks can differ from those
    // checked above: for 1e15 and 1e15 + 1 it starts at 0.
    f.curves.push_back(curve({0.0, 0.5, 1.0}, {lo, hi, lo}));
    const std::string svg = render_svg(f);
    EXPECT_EQ(xml_problem(svg), "");
    // A coordinate that is not finite would be printed as one of these words, and the XML would
    // still be well formed.
    EXPECT_EQ(svg.find("nan"), std::string::npos) << lo << " " << hi;
    EXPECT_EQ(svg.find("inf"), std::string::npos) << lo << " " << hi;
  }
}

TEST(SvgFigure, CurvesAreCutAtTheFrameOfAFixedRange) {
  Figure f;
  f.y_fixed = true;
  f.y_min = 0.0;
  f.y_max = 1.0;
  Curve c = curve({0.0, 0.25, 0.5, 0.75, 1.0}, {0.5, 440.0, 0.5, -440.0, 0.5});
  c.markers = true;
  f.curves.push_back(c);
  const std::string svg = render_svg(f);
  EXPECT_EQ(xml_problem(svg), "");
  // The white background is a rectangle too, but it starts with its width, so this search passes
  // it and stops at the plot's frame.
  const std::vector<double> frame_y = attribute_values(svg.substr(svg.find("<rect x=")), "y");
  const std::vector<double> frame_height = attribute_values(svg.substr(svg.find("<rect x=")), "height");
  // SVG's y grows downwards, so the bottom is the top plus the height.
  const double top = frame_y.front(), bottom = frame_y.front() + frame_height.front();
  // The first piece runs from the first point to the top edge, the second from the top edge
  // through the middle point to the bottom edge, the third from there to the last point: 2 + 3 + 2
  // points, 14 numbers.
  const std::vector<double> numbers = path_numbers(svg, "numerical");
  // Four segments cut at the frame: three pieces, the middle one through the point between.
  ASSERT_EQ(numbers.size(), 14u);
  for (std::size_t i = 1; i < numbers.size(); i += 2) {
    EXPECT_GE(numbers[i], top - 1.0) << i;
    EXPECT_LE(numbers[i], bottom + 1.0) << i;
  }
  EXPECT_EQ(count(svg, "<circle"), 3);                // the points within the frame
  EXPECT_EQ(count(svg, "<path class=\"beyond\""), 2);  // and one above, one below, at its edge
}

TEST(SvgFigure, PointsAreJoinedOnlyWithinTheJoiningDistance) {
  struct Case {
    int points;             // over the width of the plot, 560 pixels
    double join_within;
    bool joined;
  };
  // Six points across the plot lie more than 100 pixels apart and 200 points less than 4, so a
  // limit of 12 separates them. INFINITY joins any distance and 0 joins none.
  const std::vector<Case> cases = {{6, 12.0, false}, {200, 12.0, true}, {6, INFINITY, true}, {200, 0.0, false}};
  for (const Case& k : cases) {
    Figure f;
    Curve c = curve({}, {});
    for (int i = 0; i < k.points; ++i) {
      c.x.push_back(static_cast<double>(i) / (k.points - 1));
      c.y.push_back(0.5);
    }
    c.markers = true;
    c.join_within = k.join_within;
    f.curves.push_back(c);
    const std::string svg = render_svg(f);
    EXPECT_EQ(svg.find("<path class=\"numerical\"") != std::string::npos, k.joined) << k.points << " " << k.join_within;
    // The markers do not depend on joining: each point keeps its dot in all four cases.
    EXPECT_EQ(count(svg, "<circle"), k.points) << k.points;
  }
}

TEST(SvgFigure, TheLegendAndTheCaptionFitTheFigure) {
  Figure f;
  f.legend_title = "2001 curves";
  for (int i = 0; i < 2001; ++i) {
    Curve c = curve({0.0, 1.0}, {0.0, i / 2000.0});
    c.label = "curve " + std::to_string(i);
    f.curves.push_back(c);
  }
  f.curves[100].label = "a label long enough to need a wider figure than the usual one";  // one listed
  // Four words of 40 characters and three blanks come to 163 * 0.56 * 12 = 1095 pixels on one
  // line.
  f.caption = {std::string(40, 'w') + " " + std::string(40, 'w') + " " + std::string(40, 'w') + " " +
               std::string(40, 'w')};
  const std::string svg = render_svg(f);
  EXPECT_EQ(xml_problem(svg), "");
  const int entries = count(svg, "class=\"legend-entry\"");
  EXPECT_GT(entries, 10);
  EXPECT_LE(entries, 23);  // the rows beside the plot
  // The entries listed and the number in the closing line must add up to all 2001 curves.
  EXPECT_NE(svg.find("... and " + std::to_string(2001 - entries) + " more"), std::string::npos);
  EXPECT_NE(svg.find(">curve 0<"), std::string::npos);
  EXPECT_NE(svg.find(">curve 2000<"), std::string::npos);

  const double width = attribute_values(svg, "width").front();
  EXPECT_GE(width, 640.0 + 20.0 + 30.0 + text_width(f.curves[100].label, 13.0));
  EXPECT_GE(count(svg, "class=\"caption\""), 2);  // wrapped
  // 96 is the plot's left edge, 80, plus the margin of 16, which the layout takes off the figure's
  // width before it wraps the caption.
  for (const std::string& line : wrapped(f.caption[0], width - 96.0, 12.0)) {
    EXPECT_LE(text_width(line, 12.0), width - 96.0) << line;
  }
}

// The legend goes over the plot in the first corner that no curve reaches, the plot then
// taking the figure's width; beside the plot when the curves reach every corner.
TEST(SvgFigure, TheLegendStandsInAFreeCornerOrBesideThePlot) {
  struct Case {
    std::vector<std::vector<double>> curves;  // y at x = 0, 0.5, 1
    std::string corner;                       // "" for beside the plot
  };
  const std::vector<Case> cases = {
      {{{0.0, 0.5, 1.0}}, "top left"},       // a rise to the right
      {{{1.0, 0.5, 0.0}}, "top right"},      // a fall to the right
      {{{1.0, 1.0, 1.0}, {0.0, 0.5, 1.0}}, "bottom right"},
      {{{1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}}, ""},  // along the top and the bottom
  };
  for (const Case& k : cases) {
    Figure f;
    f.note = "solid: one thing, dashed: another";
    for (const std::vector<double>& y : k.curves) {
      Curve c = curve({0.0, 0.5, 1.0}, y);
      c.label = "curve " + std::to_string(f.curves.size());
      c.markers = true;
      f.curves.push_back(c);
    }
    const std::string svg = render_svg(f);
    EXPECT_EQ(xml_problem(svg), "");
    const std::string frame = svg.substr(svg.find("<rect x="));
    const double left = attribute_values(frame, "x").front(), top = attribute_values(frame, "y").front();
    const double right = left + attribute_values(frame, "width").front();
    const double bottom = top + attribute_values(frame, "height").front();
    const std::size_t at = svg.find("class=\"legend-box\"");
    EXPECT_EQ(at == std::string::npos, k.corner.empty()) << k.corner;
    EXPECT_NE(svg.find(">" + f.note + "<"), std::string::npos);
    if (k.corner.empty()) {
      EXPECT_EQ(right, 640.0);
      EXPECT_GT(attribute_values(svg.substr(svg.find("class=\"legend\"")), "x").front(), right);
      continue;
    }
    // Over the plot the frame takes 776 of 880 pixels, a share of 0.88; beside a legend it would
    // take at most 560, or 0.64.
    EXPECT_GT(right - left, 0.85 * attribute_values(svg, "width").front()) << k.corner;
    // A missing box has already failed the check above, but EXPECT goes on, and rfind from npos
    // would pick the last element of the document instead.
    if (at == std::string::npos) continue;
    const std::string box = svg.substr(svg.rfind('<', at));
    const double x = attribute_values(box, "x").front(), y = attribute_values(box, "y").front();
    const double w = attribute_values(box, "width").front(), h = attribute_values(box, "height").front();
    // The box belongs to the side whose gap to the frame is the smaller.
    const bool at_left = x - left < right - (x + w), at_top = y - top < bottom - (y + h);
    EXPECT_EQ(std::string(at_top ? "top" : "bottom") + (at_left ? " left" : " right"), k.corner);
  }
}

TEST(SvgFigure, ADenseCurveIsBoundedByThePlotsPixels) {
  Figure f;
  Curve c = curve({}, {});
  for (int i = 0; i <= 200000; ++i) {
    c.x.push_back(i / 200000.0);
    c.y.push_back(0.5 + 0.4 * std::sin(20.0 * c.x.back()));
  }
  c.markers = true;
  f.curves.push_back(c);
  const std::string svg = render_svg(f);
  EXPECT_EQ(xml_problem(svg), "");
  EXPECT_LT(svg.size(), 400000u);  // 200,001 points drawn one by one would take 10 MB
  const std::vector<double> numbers = path_numbers(svg, "numerical");
  // Has to be an ASSERT: on an empty vector the size() - 2 below would wrap around to a huge
  // index.
  ASSERT_GE(numbers.size(), 4u);
  const std::string frame = svg.substr(svg.find("<rect x="));
  const double right = attribute_values(frame, "x").front() + attribute_values(frame, "width").front();
  // The final pair is x then y, so the last x is second from the end. Merging close points must
  // not drop it, or the curve would stop short of the frame.
  EXPECT_EQ(numbers[numbers.size() - 2], right);  // the last point is kept, at the right edge
}

TEST(SvgText, EscapesMarkupAndWhatXmlCannotHold) {
  struct Case {
    std::string text, escaped;
  };
  // Each rejected byte gives a "?" of its own, so a broken three-byte character gives three. The
  // literal is split after \x07 because a hex escape would otherwise swallow the d and e that
  // follow.
  const std::vector<Case> cases = {
      {"a<b>&\"c\"", "a&lt;b&gt;&amp;&quot;c&quot;"},
      {"tab\tbell\x07" "del\x7f", "tab?bell?del?"},
      {"\xff\xfe", "??"},
      {"\xc3\x28", "?("},                   // a lead byte without its continuation
      {"\xe2\x80\x93 \xce\xb8", "\xe2\x80\x93 \xce\xb8"},  // en dash, theta
      {"\xed\xa0\x80", "???"},              // a surrogate
      {"\xf0\x9f\x98", "???"},              // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escaped(c.text), c.escaped) << c.text;
    Figure f;
    f.title = c.text;
    EXPECT_EQ(xml_problem(render_svg(f)), "") << c.text;
  }
}

}  // namespace

}  // namespace ade1d
