/*
 * Takes example and generated outputs through reading, comparison, caption and figure building,
 * then checks either the Figure's data or the SVG text rendered from it. Read bundles a run with
 * its comparison and caption. A FigureRun only refers to these, so a test keeps its Read in a
 * local variable while it builds figures. In the SVG, elements counted by class stand for curves
 * and markers.
 */
#include "plot/figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "plot/curve_choice.h"
#include "plot/plot_testing.h"

namespace ade1d {

namespace {

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A run read, its comparison with the exact solution and its caption.
struct Read : ReadRun {
  Comparison c;
  RunCaption caption;
};

Read read(const std::string& output, const std::string& params) {
  // Read is an aggregate whose ReadRun base takes the first initializer. The comparison must be
  // filled in before the caption, which takes it as input.
  Read r{read_run(output, params), {}, {}};
  r.c = compare_with_exact(r.out, r.p);
  r.caption = run_caption(r.out, &r.p, r.c);
  return r;
}

Read example(const std::string& name) { return read(example_file(name + ".out"), example_file(name + ".in")); }

// The default choice stops at eight curves, which would upset a test that expects one curve per
// block on a longer run.
std::vector<std::size_t> every_block(const Read& r) { return chosen_blocks(r.c.times, {.all = true, .times = {}}); }

TEST(Figures, ProfilesOfAnExampleAreWellFormedWithACurvePerTime) {
  for (const std::string name : {"sharp_front_cn", "characteristic", "unstable_explicit", "advection_cn"}) {
    const Read r = example(name);
    const int blocks = static_cast<int>(r.out.blocks.size());
    const Comparison alone_c = compare_without_parameters(r.out);
    const RunCaption alone_caption = run_caption(r.out, nullptr, alone_c);
    // The title's markup characters would make the XML malformed if they reached it unescaped.
    const std::string alone = render_svg(profile_figure({r.out, alone_c, alone_caption, "<&> " + name}, every_block(r)));
    EXPECT_EQ(xml_problem(alone), "") << name;
    EXPECT_EQ(count(alone, "<path class=\"numerical\""), blocks) << name;
    EXPECT_EQ(count(alone, "<path class=\"exact\""), 0) << name;
    EXPECT_NE(alone.find("as the output's report prints them"), std::string::npos) << name;

    const std::string both = render_svg(profile_figure({r.out, r.c, r.caption, name}, every_block(r)));
    EXPECT_EQ(xml_problem(both), "") << name;
    EXPECT_EQ(count(both, "<path class=\"numerical\""), blocks) << name;
    EXPECT_EQ(count(both, "<path class=\"exact\""), blocks) << name;
    EXPECT_EQ(count(both, "stroke-dasharray"), blocks) << name;  // the exact curves alone
    EXPECT_NE(both.find(r.p.method_code == 1 ? "Generalized Crank\u2013Nicolson, \u03b8 = " : "Characteristic Averaging"),
              std::string::npos) << name;

    // With ir = 51, for example, the middle is grid point 51 / 2 + 1 = 26, at x = 25 / 50 = 0.5.
    const std::string at = render_svg(breakthrough_figure({r.out, r.c, r.caption, name}, nearest_point(r.c, 0.5)));
    EXPECT_EQ(xml_problem(at), "") << name;
    EXPECT_EQ(count(at, "<path class=\"exact\""), 1) << name;
    EXPECT_NE(at.find("(grid point " + std::to_string(r.out.ir / 2 + 1) + ")"), std::string::npos) << name;
  }
}

TEST(Figures, BreakthroughSamplesAreMarkersJoinedOnlyWhereDense) {
  // A few printed times: markers, the initial value at t = 0 among them, joined only where
  // two lie close: the start at t = 0 and the first step at t = 0.01.
  const Read sparse = example("decay");
  const std::string few = render_svg(breakthrough_figure({sparse.out, sparse.c, sparse.caption, ""}, 20));
  ASSERT_EQ(count(few, "<path class=\"numerical\""), 1);
  const std::size_t line = few.find("<path class=\"numerical\"");
  // The text is cut at the end of this element, so that segments of other paths are not counted.
  EXPECT_EQ(count(few.substr(line, few.find("/>", line) - line), " L"), 1);
  const std::string markers = few.substr(few.find("<g class=\"numerical markers\""));
  EXPECT_EQ(count(markers.substr(0, markers.find("</g>")), "<circle"), 1 + 5);
  EXPECT_NE(markers.find("<circle cx=\"80.00\""), std::string::npos);  // t = 0, at the frame's left edge

  // Every step of 2,000 printed: a line through them.
  const std::string params = "1\n0\n21\n0.01\n19.995\n0\n0.05\n1\n0.05\n0.5\n0.01\n0.01\nn\n";
  const Read dense = read(ade1d_output(params), params);
  // So many gaps over a plot 600 pixels wide are about 0.3 pixel each, far below the 12 within
  // which samples are joined.
  ASSERT_EQ(dense.out.blocks.size(), 2000u);
  const std::string many = render_svg(breakthrough_figure({dense.out, dense.c, dense.caption, ""}, 10));
  ASSERT_EQ(count(many, "<path class=\"numerical\""), 1);
  const std::size_t path = many.find("<path class=\"numerical\"");
  EXPECT_GT(count(many.substr(path, many.find("/>", path) - path), " L"), 100);
}

TEST(Figures, AnUnstableRunIsDrawnOnTheExactSolutionsRange) {
  const Read r = example("unstable_explicit");
  const Figure f = profile_figure({r.out, r.c, r.caption, ""}, every_block(r));
  EXPECT_TRUE(f.y_fixed);
  // For an exact range of 0 to 1, keep_exact_range adds a tenth on either side: -0.1 to 1.1.
  EXPECT_LT(f.y_max, 1.5);
  EXPECT_GT(f.y_min, -0.5);
  // The caption's warning comes first, because keep_exact_range appends its own. ASSERT stops the
  // test before a shorter vector is indexed.
  ASSERT_EQ(f.warnings.size(), 2u);
  EXPECT_NE(f.warnings[0].find("unstable"), std::string::npos) << f.warnings[0];
  EXPECT_NE(f.warnings[1].find("from -439.65 to 436.68"), std::string::npos) << f.warnings[1];
  // A run that stays near the exact solution keeps the range of all its values.
  const Read cn = example("sharp_front_cn");
  EXPECT_FALSE(profile_figure({cn.out, cn.c, cn.caption, ""}, every_block(cn)).y_fixed);
}

TEST(Figures, WithoutDispersionTheExactFrontStandsUpright) {
  const Read r = example("advection_cn");
  const Figure f = profile_figure({r.out, r.c, r.caption, ""}, every_block(r));
  const double v = r.p.velocity, k = r.p.reaction_rate;
  int fronts = 0;
  for (const Curve& curve : f.curves) {
    if (curve.kind != "exact") continue;
    for (std::size_t i = 1; i + 1 < curve.x.size(); ++i) {
      // Neighbouring doubles just below 1 are about 1e-16 apart, while the evenly spaced samples
      // are at least 0.005 apart, so this limit picks out the middle sample at a jump.
      if (curve.x[i + 1] - curve.x[i - 1] > 1e-12) continue;  // three samples at the front itself
      const double x = curve.x[i];
      EXPECT_NEAR(curve.y[i - 1], r.p.c_inlet * std::exp(-k * x / v), 1e-12);
      EXPECT_NEAR(curve.y[i + 1], r.p.c_initial * std::exp(-k * x / v), 1e-12);  // x = v t there
      ++fronts;
    }
  }
  // Fails if the filter above finds no front, so the checks inside the loop cannot be skipped
  // unnoticed.
  EXPECT_EQ(fronts, static_cast<int>(r.out.blocks.size()));
}

TEST(Figures, BreakthroughFigureGoesBesideTheProfiles) {
  EXPECT_EQ(breakthrough_path("run.svg"), "run-breakthrough.svg");
  // A name without ".svg" keeps its directory and gets the whole ending.
  EXPECT_EQ(breakthrough_path("out/run"), "out/run-breakthrough.svg");
}

}  // namespace

}  // namespace ade1d
