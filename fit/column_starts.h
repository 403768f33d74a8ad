// Starting values for the column models beyond the plain one (start_values.h): retardation,
// the flux inlet and the flux-averaged observation, the finite column's outlet, inlet
// histories and the second region, read off the moments of each breakthrough curve
// against the model's own (curve_moments.h column_impulse_moments).
#pragma once
#include "fit/fit_setup.h"
#include "fit/observations.h"

namespace ade1d {

// True for the model whose starting values the closed moments of curve_moments.h give:
// the equilibrium model with a concentration inlet observed as resident, a step or a
// pulse, R neither fitted nor other than 1.
bool plain_model(const FitSetup& s);

// start with the fitted parameters that have no given value estimated from the curves at
// each position above 0 with three times or more (the model's time t - start.lag, the
// inlet's history with start.pulse), the median over the positions:
//   the equilibrium model  D / v from the curve's variance over its squared mean, which
//                          R and v scale alike (or from the variance alone where both are
//                          known: on a finite column with a concentration inlet it is
//                          largest near a Peclet number of 4, so that two D give it, and
//                          the one whose curve, with the rest of the estimates, lies closer
//                          to the data is taken); then R (v given) or v (R given) from the
//                          mean;
//   the second region      D, beta and alpha by the smallest sum of squares among a few
//                          candidates: beta from 0.15 to 0.85 and D a part of the
//                          equilibrium model's, each with the alpha at which the variance
//                          is the curve's (the second region's excess
//                          2 mu1 (1 - beta)^2 R^2 / alpha); a fast front and a long tail
//                          give a low beta and alpha, a curve near the equilibrium model's
//                          a large alpha, but omega = alpha x / v no more than 100;
// and every other parameter as start has it. Needs v > 0 (given or in start). Every
// estimate stays inside its bounds: D, R, alpha above 0, beta in (0, 1).
ModelParameters column_start_values(const Observations& o, const FitSetup& s, const ModelParameters& start);

}  // namespace ade1d
