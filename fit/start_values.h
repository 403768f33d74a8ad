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
// the global stage spreads (global_fit.h). Every other model (retardation, the flux inlet
// or observation, an inlet history, the second region; column_starts.h plain_model) with
// flow takes the heuristic values on to column_start_values, which reads them off the
// model's own moments, the lag too.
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
// position over the mean time, with a Peclet number of 10 there. With retardation the
// front moves at v / R and spreads by D / R: a fitted R is v times the half-rise time over
// the position (1 without a rise). A fitted beta starts at 0.5, alpha at one exchange over
// the travel time (omega = 1), k2 at k. Every estimate of v, D, k, pulse, R and alpha is
// above 0.
ModelParameters heuristic_start_values(const Observations& o, const FitSetup& s);

}  // namespace ade1d
