#include "fit/fit_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "figure/xml_testing.h"
#include "fit/fit_testing.h"
#include "testing/file_testing.h"

namespace ade1d {

namespace {

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The number after ` name="` in the element, or NaN.
double attribute(const std::string& element, const std::string& name) {
  const std::size_t at = element.find(" " + name + "=\"");
  return at == std::string::npos ? NAN : std::strtod(element.c_str() + at + name.size() + 3, nullptr);
}

// Every element that starts with `start` inside the groups of the class, in order.
std::vector<std::string> elements_in_group(const std::string& svg, const std::string& kind, const std::string& start) {
  std::vector<std::string> found;
  const std::string opening = "<g class=\"" + kind + "\"";
  for (std::size_t group = svg.find(opening); group != std::string::npos; group = svg.find(opening, group + 1)) {
    const std::size_t end = svg.find("</g>", group);
    for (std::size_t at = svg.find(start, group); at < end; at = svg.find(start, at + 1)) {
      found.push_back(svg.substr(at, svg.find('>', at) - at));
    }
  }
  return found;
}

std::string element_of_class(const std::string& svg, const std::string& kind) {
  const std::size_t at = svg.find("class=\"" + kind + "\"");
  if (at == std::string::npos) return "";
  const std::size_t start = svg.rfind('<', at);
  return svg.substr(start, svg.find('>', at) - start);
}

struct Drawn {
  Observations o;
  FitSetup s;
  FitOutcome f;
  FitStatistics st;
  Figure figure;
  std::string svg;
};

// The figure of the model's own values as a fit of them.
Drawn draw(const std::vector<double>& times, const std::vector<double>& positions) {
  Drawn d;
  d.s.model = {1.0, false, false};
  d.s.values.v = 0.5;
  d.s.values.D = 0.01;
  d.s.fitted[0] = d.s.fitted[1] = true;
  d.o = model_observations(d.s.model, d.s.values, times, positions);
  d.f.produced = true;
  d.f.values = d.s.values;
  d.f.fitted = {Parameter::v, Parameter::D};
  d.figure = fit_figure({"data/run <1>.csv", &d.o, &d.s, &d.f, &d.st});
  d.svg = render_svg(d.figure);
  return d;
}

TEST(FitFigure, DrawsBreakthroughCurvesWithMarkersForTheObservations) {
  const Drawn d = draw(even_times(30, 3.0), {0.3, 0.6, 1.0});
  EXPECT_EQ(xml_problem(d.svg), "");
  EXPECT_EQ(d.figure.title, "run <1>.csv: v = 0.5000, D = 0.01000");
  EXPECT_EQ(d.figure.x_label, "time t");
  EXPECT_EQ(d.figure.x_max, 3.0);
  EXPECT_EQ(count(d.svg, "<g class=\"observed markers\""), 3);
  EXPECT_EQ(count(d.svg, "<path class=\"observed\""), 0);  // no line joins two observations
  EXPECT_EQ(count(d.svg, "<path class=\"fitted\""), 3);
  EXPECT_EQ(count(d.svg, "<circle"), 90);
  EXPECT_EQ(d.figure.curves[0].label, "");
  EXPECT_EQ(d.figure.curves[1].label, "x = 0.3");
  EXPECT_EQ(d.figure.curves[5].label, "x = 1");
  EXPECT_EQ(d.figure.note, "markers: measured, lines: fitted");
}

// The units on the axes and in the legend, the errors in the title, and a concentration
// axis that the data set however far off the fitted curve runs.
TEST(FitFigure, ShowsTheUnitsTheErrorsAndTheDataRange) {
  Drawn d = draw(even_times(30, 3.0), {0.3, 1.0});
  d.o.units = {"cm", "h", "mg/L"};
  d.f.values.v = 0.05;  // a curve far below the data
  d.st.std_error = {0.0123, 0.000456};
  const Figure f = fit_figure({"a/b.csv and c/d.csv", &d.o, &d.s, &d.f, &d.st});
  const std::string svg = render_svg(f);
  EXPECT_EQ(xml_problem(svg), "");
  EXPECT_EQ(f.title, "b.csv and d.csv: v = 0.05000 \u00b1 0.0123, D = 0.01000 \u00b1 0.000456");
  for (const char* text : {">time t [h]<", ">concentration [mg/L]<", ">x = 0.3 cm<", ">x = 1 cm<"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
  const auto [low, high] = std::minmax_element(d.o.c.begin(), d.o.c.end());
  EXPECT_TRUE(f.y_fixed);
  EXPECT_EQ(f.y_min, std::min(0.0, *low));
  EXPECT_EQ(f.y_max, *high);
}

TEST(FitFigure, DrawsProfilesWhenTheDataHoldMorePositionsThanTimes) {
  const Drawn d = draw({0.8, 1.6}, even_times(20, 1.0));
  EXPECT_EQ(xml_problem(d.svg), "");
  EXPECT_EQ(d.figure.x_label, "distance x");
  EXPECT_EQ(d.figure.x_max, 1.0);
  EXPECT_EQ(count(d.svg, "<path class=\"fitted\""), 2);
  EXPECT_EQ(d.figure.curves[3].label, "t = 1.6");
}

TEST(FitFigure, DrawsTheFirstGroupsOfMany) {
  const Drawn d = draw(even_times(12, 2.0), even_times(12, 1.0));
  EXPECT_EQ(xml_problem(d.svg), "");
  EXPECT_EQ(count(d.svg, "<path class=\"fitted\""), static_cast<int>(MAX_FIGURE_GROUPS));
  EXPECT_EQ(d.figure.note, "the first 10 of 12 positions");
}

// The fitted lines are the model at their abscissae, against time at a position or
// against distance at a time.
TEST(FitFigure, TheLinesAreTheFittedModel) {
  for (const bool profiles : {false, true}) {
    const Drawn d = profiles ? draw({0.8, 1.6}, even_times(20, 1.0)) : draw(even_times(30, 3.0), {0.3, 1.0});
    const Curve& line = d.figure.curves[3];
    ASSERT_EQ(line.kind, "fitted");
    ASSERT_EQ(line.x.size(), line.y.size());
    const double key = profiles ? 1.6 : 1.0;
    for (std::size_t i = 0; i < line.x.size(); i += 7) {
      const double x = profiles ? line.x[i] : key, t = profiles ? key : line.x[i];
      EXPECT_NEAR(line.y[i], model_concentration(d.s.model, d.s.values, x, t), 1e-12) << profiles << " " << i;
    }
  }
}

// The caption names the model; a nonequilibrium fit shows beside each fitted line the
// equilibrium model with its v, D and R (beta = 1), faint and with one legend entry, so
// that the tail the exchange makes stands out; at beta = 1 there is nothing to compare.
TEST(FitFigure, NamesTheModelAndComparesANonequilibriumFitWithEquilibrium) {
  struct Case {
    ColumnModel model;
    double beta;
    std::string caption;
    int equilibrium_curves;
  };
  ColumnModel two_regions{.length = 1.0, .semi_infinite = false, .pulse = true};
  two_regions.kind = TransportModel::nonequilibrium;
  two_regions.inlet_type = InletType::flux;
  two_regions.observed = ObservedConcentration::flux_averaged;
  ColumnModel history{.length = 1.0, .semi_infinite = true, .pulse = false};
  history.history = {{0.0, 1.0}, {0.3, 0.0}, {1.0, 1.0}, {1.3, 0.0}};
  const std::vector<Case> cases = {
      {{1.0, false, false}, 1.0, "model: equilibrium, concentration inlet, resident, step", 0},
      {history, 1.0, "model: equilibrium, concentration inlet, resident, inlet history of 4 levels, semi-infinite column",
       0},
      {two_regions, 0.5, "model: nonequilibrium, flux inlet, flux-averaged, pulse", 2},
      {two_regions, 1.0, "model: nonequilibrium, flux inlet, flux-averaged, pulse", 0},
  };
  for (const Case& c : cases) {
    Drawn d;
    d.s.model = c.model;
    d.s.values = model_values(0.5, 0.01, 0.0, 1.0, 0.0, 0.4);
    d.s.values.R = 1.5;
    d.s.values.beta = c.beta;
    d.s.values.alpha = 0.3;
    d.o = model_observations(d.s.model, d.s.values, even_times(30, 6.0), {0.5, 1.0});
    d.f.produced = true;
    d.f.values = d.s.values;
    d.f.fitted = {Parameter::D, Parameter::beta};
    const Figure f = fit_figure({"r.csv", &d.o, &d.s, &d.f, &d.st});
    const std::string svg = render_svg(f);
    EXPECT_EQ(xml_problem(svg), "") << c.caption;
    ASSERT_EQ(f.caption.size(), 1u);
    EXPECT_EQ(f.caption[0], c.caption);
    EXPECT_NE(svg.find(">" + c.caption + "<"), std::string::npos) << c.caption;
    EXPECT_EQ(count(svg, "<path class=\"equilibrium\""), c.equilibrium_curves) << c.caption;
    EXPECT_EQ(count(svg, ">equilibrium (beta = 1)<"), c.equilibrium_curves > 0 ? 1 : 0) << c.caption;
    if (c.equilibrium_curves == 0) continue;
    ModelParameters equilibrium = d.s.values;
    equilibrium.beta = 1.0;
    const Curve& line = f.curves.back();  // the second position's, x = 1
    EXPECT_EQ(line.kind, "equilibrium");
    EXPECT_TRUE(line.dashed);
    EXPECT_EQ(line.label, "");
    double apart = 0.0;
    for (std::size_t i = 0; i < line.x.size(); i += 5) {
      const double at = model_concentration(d.s.model, equilibrium, 1.0, line.x[i]);
      EXPECT_NEAR(line.y[i], at, 1e-9) << i;
      apart = std::max(apart, std::fabs(at - model_concentration(d.s.model, d.s.values, 1.0, line.x[i])));
    }
    EXPECT_GT(apart, 0.05);  // the comparison is not the fitted line again
  }
}

// Under the plot, the residuals: one marker per observation, above the zero line where the
// measurement lies above the model, at a height in proportion to the residual, or to the
// residual over sd in a weighted fit.
TEST(FitFigure, DrawsEachResidualAgainstAZeroLineUnderThePlot) {
  for (const bool weighted : {false, true}) {
    Drawn d = draw(even_times(20, 3.0), {0.3, 1.0});
    d.o.units = {"cm", "h", "mg/L"};
    std::vector<double> residual(d.o.c.size());
    d.f.model_c.resize(d.o.c.size());
    for (std::size_t i = 0; i < residual.size(); ++i) {
      residual[i] = (i % 3 == 0 ? -0.01 : 0.02) * static_cast<double>(1 + i % 4);
      d.f.model_c[i] = d.o.c[i] - residual[i];
    }
    if (weighted) d.o.sd.assign(d.o.c.size(), 0.5);
    const Figure f = fit_figure({"r.csv", &d.o, &d.s, &d.f, &d.st});
    const std::string svg = render_svg(f);
    EXPECT_EQ(xml_problem(svg), "");
    EXPECT_NE(svg.find(weighted ? ">residual / sd<" : ">residual [mg/L]<"), std::string::npos);
    const std::string zero = element_of_class(svg, "zero-line");
    ASSERT_FALSE(zero.empty());
    const double zero_y = attribute(zero, "y1");
    EXPECT_EQ(attribute(zero, "y2"), zero_y);
    // The panel lies under the plot: its zero line below the plot's frame.
    const std::string frame = svg.substr(svg.find("<rect x="), 200);
    EXPECT_GT(zero_y, attribute(frame, "y") + attribute(frame, "height"));

    const std::vector<std::string> markers = elements_in_group(svg, "residual markers", "<circle");
    ASSERT_EQ(markers.size(), d.o.c.size()) << weighted;
    // The first curve is x = 0.3, its rows the first 20: height over the zero line
    // divided by the residual is the same for every marker.
    const double scale = (zero_y - attribute(markers[1], "cy")) / residual[1];
    EXPECT_GT(scale, 0.0);
    for (std::size_t i = 0; i < markers.size(); ++i) {
      EXPECT_NEAR(zero_y - attribute(markers[i], "cy"), scale * residual[i], 0.011) << i;
    }
    // In standard deviations of 0.5 the residuals are twice as large: the axis halves its scale.
    if (weighted) {
      EXPECT_NEAR(f.panel->curves[0].y[1], 2.0 * residual[1], 1e-15);
    }
  }
}

// The points of a path's data, "M x y L x y ...".
std::vector<std::pair<double, double>> path_points(const std::string& path) {
  const std::size_t d = path.find(" d=\"") + 4;
  const std::string data = path.substr(d, path.find('"', d) - d);
  std::vector<std::pair<double, double>> points;
  for (const char* p = data.c_str(); *p;) {
    if (*p == 'M' || *p == 'L' || *p == ' ') {
      ++p;
      continue;
    }
    char* end = nullptr;
    const double x = std::strtod(p, &end);
    const double y = std::strtod(end, &end);
    p = end;
    points.emplace_back(x, y);
  }
  return points;
}

// Every bundled example: the legend stands over the plot, clear of every marker and of
// every line, the fitted and the equilibrium comparison's; the plot takes the figure's
// width, and no line is cut off at its top.
TEST(FitFigure, TheLegendOfEachBundledExampleLeavesTheDataInView) {
  std::vector<ExampleData> examples = column_examples();
  examples.insert(examples.begin(), breakthrough_example());
  for (const ExampleData& e : examples) {
    const std::string folder = make_temp_dir();
    write_file(folder + "/" + e.file, fit_example_file(e.file));
    std::vector<std::string> arguments = example_arguments(e);
    arguments.insert(arguments.end(), {"-o", "f.svg"});
    const RunResult run = run_fit(folder, arguments);
    ASSERT_NE(run.status, 2) << e.file << "\n" << run.err;
    const std::string svg = read_file(folder + "/f.svg");
    EXPECT_EQ(xml_problem(svg), "") << e.file;
    const std::string box = element_of_class(svg, "legend-box");
    ASSERT_FALSE(box.empty()) << e.file;
    const double left = attribute(box, "x"), top = attribute(box, "y");
    const double right = left + attribute(box, "width"), bottom = top + attribute(box, "height");
    const std::string frame = svg.substr(svg.find("<rect x="), 200);
    EXPECT_GT(attribute(frame, "width"), 0.85 * attribute(svg.substr(svg.find("<svg")), "width")) << e.file;
    EXPECT_GE(left, attribute(frame, "x")) << e.file;
    EXPECT_LE(right, attribute(frame, "x") + attribute(frame, "width")) << e.file;

    const std::vector<std::string> markers = elements_in_group(svg, "observed markers", "<circle");
    EXPECT_EQ(markers.size(), e.times.size()) << e.file;
    EXPECT_EQ(elements_in_group(svg, "residual markers", "<circle").size(), e.times.size()) << e.file;
    for (const std::string& m : markers) {
      const double x = attribute(m, "cx"), y = attribute(m, "cy"), r = attribute(m, "r");
      const double dx = std::max({left - x, 0.0, x - right}), dy = std::max({top - y, 0.0, y - bottom});
      EXPECT_GT(std::hypot(dx, dy), r) << e.file << " " << m;
    }
    const bool comparison = e.model.kind == TransportModel::nonequilibrium;
    EXPECT_EQ(count(svg, "<path class=\"equilibrium\""), comparison ? 1 : 0) << e.file;
    int lines = 0;
    for (const char* kind : {"<path class=\"fitted\"", "<path class=\"equilibrium\""}) {
      for (std::size_t at = svg.find(kind); at != std::string::npos; at = svg.find(kind, at + 1), ++lines) {
        const std::vector<std::pair<double, double>> points = path_points(svg.substr(at, svg.find('>', at) - at));
        EXPECT_GT(points.size(), 20u) << e.file << " " << kind;
        for (const auto& [x, y] : points) {
          EXPECT_FALSE(x >= left && x <= right && y >= top && y <= bottom) << e.file << " " << x << " " << y;
          // Not clipped at the top: the comparison's peak, higher than the data's, in view.
          EXPECT_GE(y, attribute(frame, "y")) << e.file << " " << kind;
        }
      }
    }
    EXPECT_EQ(lines, comparison ? 2 : 1) << e.file;
  }
}

}  // namespace

}  // namespace ade1d
