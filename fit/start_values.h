// Starting values read off the data for the fitted parameters that were given none, so
// that a plain breakthrough curve or profile needs no guesses.
#pragma once
#include "fit/fit_setup.h"
#include "fit/observations.h"

namespace ade1d {

// The setup's values with every fitted parameter that has no given value estimated from
// the moments of each breakthrough curve (curve_moments.h), the median over the positions:
//   a pulse   its mass, mean and variance in time, less those of the inlet's box of length
//             T (T / 2 and T^2 / 12): the mass gives T (k fixed) or k (T given), the mean
//             v, the variance D;
//   a step    the same of its rise, the increase of the curve (its mass is the plateau's
//             height over the inlet's, e^(-k x / v) to first order);
// the inlet and initial values, and whatever the moments cannot give (profiles, curves
// without a rise, k and T both fitted), as heuristic_start_values gives them. Every
// estimate of v, D, k and pulse is above 0. The moments are those of the model's time
// t - lag with the lag as given; a fitted lag without a value starts at 0 (no lag), which
// the global stage spreads (global_fit.h).
ModelParameters starting_values(const Observations& o, const FitSetup& s);

// The estimates read off the shape of one curve:
//   v        the position over the time at which the curve passes half its rise;
//   D        from the spread of the rise, its times at 16 % and 84 % (one standard
//            deviation of the front either side of the half-rise time, sqrt(2 D t) / v);
//   k        from how far the end of the curve stays below the inlet after the travel
//            time x / v, at least 1 % decay over it;
//   inlet    the peak of the curve; initial its first value;
//   pulse    how long the curve stays above half its rise.
// The curve is the breakthrough curve at the shallowest position inside the column with
// three times or more; failing that the profile at the time with the most positions (v
// and D then from the distances instead of the times); failing that v is the deepest
// position over the mean time, with a Peclet number of 10 there. Every estimate of v, D,
// k and pulse is above 0.
ModelParameters heuristic_start_values(const Observations& o, const FitSetup& s);

}  // namespace ade1d
