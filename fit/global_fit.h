// The global stage of a fit: short local fits from several starts, the best carried to
// convergence, so that a start in the wrong valley does not decide the answer.
#pragma once
#include "fit/least_squares.h"

namespace ade1d {

// The most iterations of each short fit, and the starts' spread: v and pulse are
// multiplied by SPREAD_NARROW to the power -1, 0 or 1, D, k and k2 by SPREAD_WIDE, R by
// SPREAD_R (read off the mean arrival, it is seldom far), alpha by SPREAD_ALPHA (its
// effect spans decades), beta moved by BETA_SHIFT in its logit (0.5 to 0.18 or 0.82; from
// the bound 1, from 1 - BETA_FROM_BOUND) with alpha following so that the curve's width
// stays, a fitted lag moved by 0.3 of its bound (lag_bound) either way, in the fixed
// pattern of the source.
constexpr std::size_t SHORT_ITERATIONS = 6;
constexpr double SPREAD_NARROW = 2.5;
constexpr double SPREAD_WIDE = 5.0;
constexpr double SPREAD_R = 1.5;
constexpr double SPREAD_ALPHA = 10.0;
constexpr double BETA_SHIFT = 1.5;
constexpr double BETA_FROM_BOUND = 0.05;

// Fits from start (the moment estimates), from heuristic_start_values and from the
// spread around start, each for SHORT_ITERATIONS; the one with the smallest residual sum
// of squares is carried on to convergence; where its residuals follow a curve's shape
// (fit_verdict.h misses_shape), as at a local minimum, up to three more that ended away
// from it are carried on too, and otherwise the best one still descending in another
// valley (RIVAL_FACTOR in global_fit.cc); the lowest is returned, with `global` filled: a start
// reached the minimum when its short fit ended within 1e-3 of each parameter's scale of
// the returned values; another minimum is a short fit that converged elsewhere, or one of
// the fits carried on.
FitOutcome global_fit(const Observations& o, const FitSetup& s, const ModelParameters& start);

}  // namespace ade1d
