// The figure of a fit: the observations as markers and the fitted model as lines, against
// time at each position (breakthrough curves) or, when the data hold more positions than
// times, against distance at each time (profiles); the fitted values in the title.
#pragma once
#include "figure/svg_figure.h"
#include "fit/fit_report.h"

namespace ade1d {

// At most this many positions (or times) are drawn, the first ones.
constexpr std::size_t MAX_FIGURE_GROUPS = 10;

// Curves of class "observed" (markers only) and "fitted" (lines), one of each per group.
Figure fit_figure(const FitReport& r);

}  // namespace ade1d
