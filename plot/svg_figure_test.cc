/*
 * Renders figures from stored example runs and checks the SVG by counting path elements instead of
 * comparing whole files. Each example is drawn as profiles without exact curves, as profiles with
 * them, and as the course at one grid point. A last test covers the breakthrough figure's file
 * name.
 */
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
    // ASSERT leaves the whole test, so one unreadable example also skips those after it.
    ASSERT_EQ(read_run_output(example_file(name + ".out"), out).line, 0);
    ProblemParameters p;
    bool restricted = false;
    ASSERT_EQ(read_run_parameters(example_file(name + ".in"), p, restricted).line, 0);
    const int blocks = static_cast<int>(out.blocks.size());

    // The title starts with markup characters, so the result is well formed only if the renderer
    // escapes them.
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
    // With 11 points, 11 / 2 + 1 = 6 is the middle one; the closing bracket keeps 6 from matching
    // 60.
    EXPECT_NE(at.find("grid point " + std::to_string(out.ir / 2 + 1) + ")"), std::string::npos) << name;
  }
}

TEST(SvgFigure, BreakthroughFigureGoesBesideTheProfiles) {
  EXPECT_EQ(breakthrough_path("run.svg"), "run-breakthrough.svg");
  // Without an extension to go before, the suffix is appended together with ".svg".
  EXPECT_EQ(breakthrough_path("out/run"), "out/run-breakthrough.svg");
}

}  // namespace
