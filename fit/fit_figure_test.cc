#include "fit/fit_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "figure/xml_testing.h"
#include "fit/fit_testing.h"

namespace ade1d {

namespace {

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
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

}  // namespace

}  // namespace ade1d
