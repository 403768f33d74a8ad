#include "figure/svg_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/figures.h"
#include "plot/params_reader.h"
#include "plot/plot_testing.h"

namespace {

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SvgFigure, ProfilesOfAnExampleAreWellFormedWithACurvePerTime) {
  for (const std::string name : {"sharp_front_cn", "characteristic", "unstable_explicit"}) {
    RunOutput out;
    ASSERT_EQ(read_run_output(example_file(name + ".out"), out).line, 0);
    ProblemParameters p;
    bool restricted = false;
    ASSERT_EQ(read_run_parameters(example_file(name + ".in"), p, restricted).line, 0);
    const int blocks = static_cast<int>(out.blocks.size());

    const std::string alone = render_svg(profile_figure(out, compare_without_parameters(out), "<&> " + name));
    EXPECT_EQ(xml_problem(alone), "") << name;
    EXPECT_EQ(count(alone, "<path class=\"numerical\""), blocks) << name;
    EXPECT_EQ(count(alone, "<path class=\"exact\""), 0) << name;

    const Comparison c = compare_with_exact(out, p);
    const std::string both = render_svg(profile_figure(out, c, name));
    EXPECT_EQ(xml_problem(both), "") << name;
    EXPECT_EQ(count(both, "<path class=\"numerical\""), blocks) << name;
    EXPECT_EQ(count(both, "<path class=\"exact\""), blocks) << name;
    EXPECT_EQ(count(both, "stroke-dasharray"), blocks) << name;  // the exact curves only

    const std::string at = render_svg(breakthrough_figure(out, c, nearest_point(c, 0.5), name));
    EXPECT_EQ(xml_problem(at), "") << name;
    EXPECT_EQ(count(at, "<path class=\"numerical\""), 1) << name;
    EXPECT_EQ(count(at, "<path class=\"exact\""), 1) << name;
    EXPECT_NE(at.find("grid point " + std::to_string(out.ir / 2 + 1) + ")"), std::string::npos) << name;
  }
}

TEST(SvgFigure, AValueThatIsNoNumberBreaksTheCurve) {
  Figure f;
  f.curves.push_back({"a", {0.0, 0.25, 0.5, 0.75, 1.0}, {1.0, NAN, 0.5, INFINITY, 0.2}, false, false, 0, "numerical"});
  const std::string svg = render_svg(f);
  EXPECT_EQ(xml_problem(svg), "");
  const std::size_t d = svg.find(" d=\"M");
  ASSERT_NE(d, std::string::npos);
  const std::string path = svg.substr(d, svg.find('"', d + 4) - d);
  EXPECT_EQ(count(path, "M"), 3) << path;  // three pieces, one point each
  EXPECT_EQ(count(path, "L"), 0) << path;
}

TEST(SvgFigure, TicksAreRoundAndCoverTheRange) {
  struct Case {
    double lo, hi;
    std::vector<double> ticks;
  };
  const std::vector<Case> cases = {
      {0.0, 1.0, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}},
      {0.0, 0.99, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}},
      {0.0, 0.61, {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}},
      {-440.0, 436.0, {-600.0, -400.0, -200.0, 0.0, 200.0, 400.0, 600.0}},
      {0.0, 2.0e-7, {0.0, 5e-8, 1e-7, 1.5e-7, 2e-7}},
  };
  for (const Case& c : cases) {
    const std::vector<double> t = nice_ticks(c.lo, c.hi);
    ASSERT_EQ(t.size(), c.ticks.size()) << c.lo << " " << c.hi;
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.ticks[i], 1e-9 * std::fabs(c.hi - c.lo));
  }
}

TEST(SvgFigure, BreakthroughFigureGoesBesideTheProfiles) {
  EXPECT_EQ(breakthrough_path("run.svg"), "run-breakthrough.svg");
  EXPECT_EQ(breakthrough_path("out/run"), "out/run-breakthrough.svg");
}

}  // namespace
