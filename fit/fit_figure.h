// The figure of a fit: the observations as markers and the fitted model as lines, against
// time at each position (breakthrough curves) or, when the data hold more positions than
// times, against distance at each time (profiles); the fitted values in the title; under
// the plot a panel of the residuals, c - C or for a weighted fit (c - C) / sd; the model
// in the caption.
#pragma once
#include "figure/svg_figure.h"
#include "fit/fit_report.h"

namespace ade1d {

// At most this many positions (or times) are drawn, the first ones.
constexpr std::size_t MAX_FIGURE_GROUPS = 10;

// Curves of class "observed" (markers only) and "fitted" (lines), one of each per group;
// for a nonequilibrium fit away from beta = 1 one more of class "equilibrium" per group
// (faint, grey and dashed, one legend entry for all): the equilibrium model with the
// fitted v, D, R and k, which shows what the exchange between the regions changed. In the
// panel one of class "residual" (markers only) per group, of the fit's model_c (none
// drawn when it does not hold a value for each observation).
Figure fit_figure(const FitReport& r);

}  // namespace ade1d
