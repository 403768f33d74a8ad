// The two figures of a run: the profiles (concentration against distance, one curve per
// printed time) and the breakthrough curve at one printed point (concentration against
// time); each with the exact solution as dashed curves when it is available.
#pragma once
#include <cstddef>
#include <string>

#include "plot/comparison.h"
#include "figure/svg_figure.h"

// Curves of class "numerical" (solid, one per block) and "exact" (dashed, one per block).
Figure profile_figure(const RunOutput& out, const Comparison& c, const std::string& title);

// The printed point nearest to x (the first of two as near).
std::size_t nearest_point(const Comparison& c, double x);

// The printed values at point index `point` against the block times, and the exact curve.
Figure breakthrough_figure(const RunOutput& out, const Comparison& c, std::size_t point, const std::string& title);

// Where the breakthrough figure goes: the profile figure's name with "-breakthrough"
// before its ".svg" ("run.svg" -> "run-breakthrough.svg", "run" -> "run-breakthrough.svg").
std::string breakthrough_path(const std::string& profile_path);
