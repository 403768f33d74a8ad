// Time moments of breakthrough curves: those of a sampled curve, those the model predicts,
// and the model's parameters read back from them, for starting values without guesses.
#pragma once
#include <vector>

#include "fit/model.h"

namespace ade1d {

// The mass, mean and variance of a distribution in time (or in distance).
struct Moments {
  double mass = 0.0;
  double mean = 0.0;
  double variance = 0.0;
};

// The model the formulas assume: dC/dt = D d2C/dx2 - v dC/dx - k C on the semi-infinite
// column x >= 0, C = 0 at t = 0, and an inlet concentration that is a unit impulse,
// C(0, t) = delta(t). With w = sqrt(v^2 + 4 D k) the response at x has, exactly,
//   mass      m0  = exp(x (v - w) / (2 D))    (e^(-k x / v) to first order in k)
//   mean      mu  = x / w                     (x / v at k = 0)
//   variance  s^2 = 2 D x / w^3               (2 D x / v^3 at k = 0)
// from the Laplace transform exp(x (v - sqrt(v^2 + 4 D (s + k))) / (2 D)). An inlet held
// at c0 for a time T adds the moments of that box: mass c0 T m0, mean mu + T / 2,
// variance s^2 + T^2 / 12; a step of c0 has for its rise (the derivative in time) the
// impulse's moments with mass c0 m0. On a column with an outlet the moments at the outlet
// differ from these by terms in e^(-v L / D), and by about D / v^2 in the mean; they are
// starting values there, not estimates.
Moments impulse_moments(double v, double D, double k, double x);

// The moments of a curve sampled at increasing abscissae a (with a[0] >= 0) from a = 0,
// where it is c_before. Of a pulse: the values themselves by the trapezoid rule. Of the
// rise of a step from c_before: mass the rise of the closest curve that never falls (the
// plateau then its mean level), mean and variance of that curve's increments (each at
// the middle of its interval) between 5 % and 95 % of the rise, the variance scaled to the
// whole as for a normal distribution: so noise before the front and on the plateau does
// not count; for the skewed rise at a Peclet number v x / D of 12 the mean comes out within
// 3 % and the variance within 10 %. Mass 0 or less says the curve shows no such shape.
Moments curve_moments(const std::vector<double>& a, const std::vector<double>& c, double c_before);
Moments rise_moments(const std::vector<double>& a, const std::vector<double>& c, double c_before);

// v, D and k read back from the impulse's moments at x > 0: w = x / mu and
// D = s^2 w^3 / (2 x); then with k free v = w + 2 D ln(m0) / x and k = (w^2 - v^2) / (4 D),
// or with k given v = sqrt(w^2 - 4 D k). Values that cannot be had are NaN.
struct TransportEstimate {
  double v = 0.0;
  double D = 0.0;
  double k = 0.0;
};
TransportEstimate transport_from_moments(const Moments& impulse, double x, bool k_free, double k_given);

// The moments of the observed response at x to a unit impulse of the inlet value, for any
// model of model.h with v > 0, its Laplace-domain form (exact/laplace_model.h) at the
// values, inlet 1 and initial 0: the cumulants of a distribution are the coefficients of
// the logarithm of its transform H(s) in s,
//   ln H(s) = ln m0 - mu s + sigma^2 s^2 / 2 - ...,
// read off ln H at s = i h and 2 i h, h a thousandth of the inverse of the travel time
// (and the second region's exchange time (1 - beta) R / alpha), by the
// two-point Richardson combination (errors of order h^2 of the next cumulants: 1e-6 of
// each moment). So the flux inlet and the flux-averaged observation, the outlet of a finite
// column and the second region come in exactly as the model has them: on the
// semi-infinite column the flux inlet adds D R / v^2 to the mean and 3 (D R / v^2)^2 to
// the variance, the flux-averaged observation takes them away, and the second region adds
// 2 mu1 (1 - beta)^2 R^2 / alpha to the variance (mu1 the mean at R = 1), leaving the mean
// as it is. NaN moments where the model is not defined or has no flow.
Moments column_impulse_moments(const ColumnModel& model, const ModelParameters& values, double x);

// The inlet's levels (model.h inlet_levels) as a distribution in time. Of a history that
// ends at level 0 (a pulse, two pulses): the levels themselves, the mass their integral;
// the data's curve is then that of curve_moments. Of one that ends at a level L_n (a
// step): its changes, each at its time, over L_n, mass 1; the data's curve is then the
// rise of rise_moments, over L_n times the inlet value. The observed curve's moments are
// the response's plus these: mass the product, mean and variance the sums. The variance
// of changes of both signs may be negative: it is a cumulant, not a spread.
Moments inlet_moments(const std::vector<InletLevel>& levels);

}  // namespace ade1d
