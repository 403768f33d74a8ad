// Whether a fit can be trusted: the contradictions between the data and the options that
// no parameter values can mend, and the rules for a fit reported as a success.
#pragma once
#include <string>

#include "fit/fit_statistics.h"

namespace ade1d {

// The models's range at the observations below this part of the data's is flat.
constexpr double FLAT_MODEL = 0.01;
// Data above the fixed inlet (and initial) value by more than this part of it cannot
// come from the model, whose values lie between them.
constexpr double ABOVE_INLET = 0.10;
// Data whose magnitudes all stay below this part of the fixed inlet value are in other
// units than it.
constexpr double BELOW_INLET = 1e-6;

// What the data show that the options deny, with what to give instead; "" when nothing.
// The inlet's values are its value times 1 for a step, 1 and 0 for a pulse, or the levels
// of a history (and the 0 before its first); the first two checks are for an inlet that
// never falls (a step, or a history that only rises), since after a pulse or a history's
// fall the data may well fall:
//   the inlet's highest value above the initial one, a curve that falls by more than half
//     the difference from near that value: "the data fall from 1 to 0, as in a flushing
//     experiment: give --initial 1 --inlet 0, or fit them";
//   the initial value fixed, a curve that rises from below half its peak and falls again
//     below half of it: "the data at x = 1 rise and fall, as after a pulse: give --pulse
//     T, or fit pulse" (for a history ", but the inlet history never falls: give one that
//     ends the injection, as 0:1,T:0");
//   the inlet value fixed (the initial too, or below it): data above the inlet's highest
//     value and the initial one by more than ABOVE_INLET: "the data reach 250, above the
//     inlet value 1 by more than 10 %: give --inlet, or fit inlet" (where a history's level
//     other than 1 gives the highest value, "above the inlet's highest value 2 (the inlet
//     value 1 times the level 2)"); or data, not all 0, below BELOW_INLET of it in
//     magnitude: "the data stay below 1e-06 of the inlet value 1, as if in other units:
//     give --inlet, or fit inlet".
std::string contradicted_options(const Observations& o, const FitOutcome& fit);

// Residuals below this part of the residual scale are the forward models' own rounding
// (they are good to 1e-9 of the inlet value), whatever the signs they take.
constexpr double MODEL_ROUNDING = 1e-8;

// The first of runs (residual_runs of the fit's residuals) whose residuals follow the
// curve's shape, the runs test below MISFIT_P, where some residual stands above
// MODEL_ROUNDING; nullptr when none does. A model that does not fit leaves them so, and so
// does a local minimum.
const ResidualRuns* systematic_residuals(const Observations& o, const FitOutcome& fit,
                                         const std::vector<ResidualRuns>& runs);

// The same for the fit's own residuals.
bool misses_shape(const Observations& o, const FitOutcome& fit);

// What beta at its bound 1 says of the data.
constexpr const char* NO_NONEQUILIBRIUM =
    "the data show no nonequilibrium; fit the equilibrium model (leave out --model nonequilibrium)";

// "" for a fit to report with status 0: converged, R^2 > 0, a model that is not flat
// (FLAT_MODEL) where the data are not, every figure finite, no contradiction, the
// parameters identifiable, and not a minimum that may be a local one. Otherwise why not,
// beginning "the fit failed: " (with the cause the data show and what to try) or, at a
// good fit whose Jacobian is singular, "not identifiable: " (where beta at its bound 1
// leaves alpha, k2 or beta itself without effect: "not identifiable: beta is at its bound
// 1, the equilibrium model, which has no exchange to fit: " and NO_NONEQUILIBRIUM), or,
// where the global stage ran and at most one of its starts reached the minimum while the
// residuals follow a curve's shape (systematic_residuals), "the fit is doubtful: the
// residuals at x = 1 follow the curve's shape (they change sign 4 times in 38
// observations) and none of the 11 starts reached this minimum: it may be a local one;
// give starting values near those you expect (--D, --beta, ...), or give some of them
// and leave them out of --fit" ("only one of the 11" where one did). A model that does
// not fit leaves such residuals too, but its minimum is reached from several starts.
std::string fit_verdict(const Observations& o, const FitOutcome& fit, const FitStatistics& statistics);

// Whether a fitted parameter is held at its bound (FitOutcome::at_bound).
bool at_bound(const FitOutcome& fit, Parameter p);

// A fit at beta's bound 1 whose only parameters without effect are alpha, k2 and beta:
// not identifiable because the data show no nonequilibrium.
bool set_aside_at_equilibrium(const FitOutcome& fit, const FitStatistics& statistics);

// A line for each fitted parameter held at its bound, on what that says of the data, ""
// when none is: "note: beta is at its bound 1: the data show no nonequilibrium; fit the
// equilibrium model (leave out --model nonequilibrium)" (but where fit_verdict says so
// already), "note: k is at its bound 0: the data show no decay; leave k out of --fit",
// and for v and k2 the like.
std::string bound_notes(const FitOutcome& fit, const FitStatistics& statistics);

// A fit that fit_verdict passed, whose profile intervals (statistics.profile) are known:
// "" when each has both ends. A side the profile never closes (the sum of squares stays
// under the 95 % level as far as it was followed, short of a bound 0 of v or k) is a
// parameter the data do not determine, whatever its Wald error says: then, for the first
// such, "not determined: the data do not bound D from below" and what would: for D, where a
// front of the fitted model (a stretch of time in which it changes at least half as fast
// as at its steepest) holds fewer than two observations at a position, "; at x = 0.3 the
// front holds no observation (it passes between t = 0.2 and 0.4): measure more often
// there, or give --D and leave D out of --fit", the times those of the observations
// either side of it; otherwise "; give --D and leave D out of --fit, or measure more
// often or at more positions". beta not bounded from above cannot be told from 1, and
// alpha not bounded from above from an exchange at equilibrium: "not determined: beta is
// not bounded from above, so it cannot be told from 1: " and NO_NONEQUILIBRIUM, and the
// like for alpha. Where every interval closes, a start of the global stage whose short
// fit ended with a residual sum of squares within the 95 % region of all the fitted values
// together (an F test), yet outside a
// parameter's interval (by more than INTERVALS_DIFFER of its width), shows another valley
// the profile never reached, which fits as well: "not determined: a start ended at D =
// 0.257, lag = 0.409, beta = 0.6, alpha = 25.4, outside D's interval [0.0353, 0.0994],
// with a residual sum of squares within the 95 % region of the fitted values together:
// the data do not tell the two apart; give --D and leave D out of --fit, or measure more often or at more
// positions" (not for data fitted to the models' rounding, whose intervals are as narrow).
std::string undetermined_parameter(const Observations& o, const FitOutcome& fit, const FitStatistics& statistics);

}  // namespace ade1d
