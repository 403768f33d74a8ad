#include "fit/fit_figure.h"

#include <gtest/gtest.h>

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
