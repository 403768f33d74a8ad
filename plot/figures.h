// The two figures of a run: the profiles (concentration against distance, one curve per
// chosen printed time) and the breakthrough curve at one printed point (concentration
// against time); each with the exact solution as dashed curves when it is available, and
// the run's caption under the title.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "plot/comparison.h"
#include "plot/run_caption.h"
#include "figure/svg_figure.h"

namespace ade1d {

// What both figures show of the run.
struct FigureRun {
  const RunOutput& out;
  const Comparison& c;
  const RunCaption& caption;
  std::string title;
};

// Curves of class "numerical" (solid with markers, one per chosen block) and "exact"
// (dashed, one per chosen block with a time); the legend says how many of the printed
// times are drawn.
Figure profile_figure(const FigureRun& run, const std::vector<std::size_t>& chosen);

// The printed point nearest to x (the first of two as near).
std::size_t nearest_point(const Comparison& c, double x);

// The printed values at point index `point` against the block times, the initial value at
// time 0 first, as markers joined only where they lie close; and the dense exact curve.
Figure breakthrough_figure(const FigureRun& run, std::size_t point);

// Where the breakthrough figure goes: the profile figure's name with "-breakthrough"
// before its ".svg" ("run.svg" -> "run-breakthrough.svg", "run" -> "run-breakthrough.svg").
std::string breakthrough_path(const std::string& profile_path);

}  // namespace ade1d
