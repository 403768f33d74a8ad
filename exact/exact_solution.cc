#include "exact/exact_solution.h"

#include <algorithm>
#include <cmath>

namespace ade1d {

// Two representations of the unit inlet response U, each used where it is exact: the
// images (exact/image_form.h) in closed form wherever the images beyond the outlet's are
// below rounding, which covers every column Peclet number from 36 on and every time before
// anything could come back from the outlet; otherwise the eigenfunction series
// (exact/series_form.h), where D t > 1/36 keeps it to a few dozen terms.

bool exact_solution_defined(const TransportProblem& p) {
  const bool finite = std::isfinite(p.c_inlet) && std::isfinite(p.c_initial) && std::isfinite(p.velocity) &&
                      std::isfinite(p.dispersion) && std::isfinite(p.reaction_rate);
  return finite && p.dispersion >= 0.0 && p.velocity >= 0.0 && p.reaction_rate >= 0.0;
}

ExactForm exact_form(const TransportProblem& p) {
  if (p.dispersion == 0.0 || p.velocity / p.dispersion > ADVECTED_PECLET) return ExactForm::advected_front;
  return ExactForm::dispersive;
}

double steady_inlet_response(double v, double dispersion, double k, double x) {
  if (k == 0.0) return 1.0;
  // Roots r1 > 0 > r2 of D r^2 - v r - k; r2 formed without the cancellation of v - w.
  const double w = std::sqrt(v * v + 4.0 * dispersion * k);
  const double r1 = (v + w) / (2.0 * dispersion);
  const double r2 = -2.0 * k / (v + w);
  const double ratio = r2 / r1;
  // Every exponent is at most 0: e^(r2 x), e^(r2 + r1 (x - 1)), e^(-w / D).
  const double numerator = std::exp(r2 * x) - ratio * std::exp(r2 + r1 * (x - 1.0));
  const double denominator = 1.0 - ratio * std::exp(-w / dispersion);
  return numerator / denominator;
}

namespace {

// Without dispersion the inlet value travels at v, decaying by e^(-k x / v) on its way in
// (it has been in the column for x / v); ahead of it the initial value has only decayed.
// Nothing reaches back from the outlet, which only lets the column drain.
double advected_front(const TransportProblem& p, double x, double t) {
  const double behind = p.velocity > 0.0 ? p.c_inlet * std::exp(-p.reaction_rate * x / p.velocity) : 0.0;
  const double ahead = p.c_initial * std::exp(-p.reaction_rate * t);
  const double reach = p.velocity * t;
  if (x < reach) return behind;
  if (x > reach) return ahead;
  return 0.5 * (behind + ahead);
}

// The solution of this problem never leaves the range spanned by 0 (where decay leads),
// the inlet and the initial value; rounding is kept inside it too.
double bounded(const TransportProblem& p, double c) {
  const double low = std::min({0.0, p.c_inlet, p.c_initial});
  const double high = std::max({0.0, p.c_inlet, p.c_initial});
  return std::clamp(c, low, high);
}

double assembled(const TransportProblem& p, const UnitResponses& u, double t) {
  const double decayed = p.reaction_rate == 0.0 ? 1.0 : std::exp(-p.reaction_rate * t);  // e^0 is 1 to the bit
  const double c = p.c_initial * decayed * (1.0 - u.without_decay) + p.c_inlet * u.with_decay;
  return bounded(p, c);
}

UnitResponses column_responses(const PreparedSolution& s, double x, double t) {
  const double v = s.problem.velocity, d = s.problem.dispersion, k = s.problem.reaction_rate;
  if (images_suffice(v, d, x, t)) return column_image_responses(s.images, x, t);
  const UnitResponses sum = series_sums(s.series, x, t);
  return {1.0 - sum.without_decay, steady_inlet_response(v, d, k, x) - sum.with_decay};
}

// The form and the constants of the closed forms; the series' terms are added by need.
PreparedSolution without_series(const TransportProblem& p) {
  PreparedSolution s{p, exact_form(p), {}, {}};
  if (s.form == ExactForm::dispersive) s.images = image_form(p.velocity, p.dispersion, p.reaction_rate);
  return s;
}

}  // namespace

PreparedSolution prepare_solution(const TransportProblem& p) {
  PreparedSolution s = without_series(p);
  // The series serves only from the images' earliest failure on, and the terms needed there
  // are those at the point farthest from the inlet; a tenth less time leaves room for rounding.
  if (s.form == ExactForm::dispersive && !images_always_suffice(p.velocity, p.dispersion))
    s.series = series_terms(p.velocity, p.dispersion, p.reaction_rate, 1.0,
                            SERIES_TIME_PART * earliest_series_time(p.velocity, p.dispersion));
  return s;
}

double prepared_concentration(const PreparedSolution& s, double x, double t) {
  x = std::clamp(x, 0.0, 1.0);
  if (x == 0.0) return s.problem.c_inlet;
  if (t <= 0.0) return s.problem.c_initial;
  if (s.form == ExactForm::advected_front) return bounded(s.problem, advected_front(s.problem, x, t));
  return assembled(s.problem, column_responses(s, x, t), t);
}

double prepared_semi_infinite_concentration(const PreparedSolution& s, double x, double t) {
  x = std::max(x, 0.0);
  if (x == 0.0) return s.problem.c_inlet;
  if (t <= 0.0) return s.problem.c_initial;
  if (s.form == ExactForm::advected_front) return bounded(s.problem, advected_front(s.problem, x, t));
  return assembled(s.problem, semi_infinite_responses(s.images, x, t), t);
}

// One (x, t) needs only the series' terms there, and only where the images do not serve.
double exact_concentration(const TransportProblem& p, double x, double t) {
  PreparedSolution s = without_series(p);
  const double at = std::clamp(x, 0.0, 1.0);
  if (s.form == ExactForm::dispersive && at > 0.0 && t > 0.0 && !images_suffice(p.velocity, p.dispersion, at, t))
    s.series = series_terms(p.velocity, p.dispersion, p.reaction_rate, at, t);
  return prepared_concentration(s, x, t);
}

double semi_infinite_concentration(const TransportProblem& p, double x, double t) {
  return prepared_semi_infinite_concentration(without_series(p), x, t);
}

double inlet_response(double v, double dispersion, double k, double x, double t) {
  return exact_concentration({1.0, 0.0, v, dispersion, k}, x, t);
}

}  // namespace ade1d
