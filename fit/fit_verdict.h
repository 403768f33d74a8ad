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

// What the data show that the options deny, with what to give instead; "" when nothing:
//   (a step: neither a pulse nor an inlet history, whose levels say when the inlet falls)
//   a step with the inlet above the initial value, a curve that falls by more than half
//     the difference from near the inlet value: "the data fall from 1 to 0, as in a
//     flushing experiment: give --initial 1 --inlet 0, or fit them";
//   a step with the initial value fixed, a curve that rises from below half its peak and
//     falls again below half of it: "the data at x = 1 rise and fall, as after a pulse:
//     give --pulse T, or fit pulse";
//   the inlet value fixed (the initial too, or below it): data above both by more than
//     ABOVE_INLET: "the data reach 250, above the inlet value 1 by more than 10 %: give
//     --inlet, or fit inlet"; or data, not all 0, below BELOW_INLET of it in magnitude: "the
//     data stay below 1e-06 of the inlet value 1, as if in other units: give --inlet, or
//     fit inlet".
std::string contradicted_options(const Observations& o, const FitOutcome& fit);

// "" for a fit to report with status 0: converged, R^2 > 0, a model that is not flat
// (FLAT_MODEL) where the data are not, every figure finite, no contradiction, the
// parameters identifiable. Otherwise why not, beginning "the fit failed: " (with the cause
// the data show and what to try) or, at a good fit whose Jacobian is singular,
// "not identifiable: ".
std::string fit_verdict(const Observations& o, const FitOutcome& fit, const FitStatistics& statistics);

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
// often or at more positions".
std::string undetermined_parameter(const Observations& o, const FitOutcome& fit, const FitStatistics& statistics);

}  // namespace ade1d
