#include "exact/finite_flux_form.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "exact/erfcx.h"
#include "exact/image_form.h"

namespace ade1d {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double SERIES_CUTOFF_EXPONENT = 40.0;
// Where P (1 - x) exceeds this the outlet's image, at most a few times e^(-P (1 - x)), is
// below rounding.
constexpr double OMITTED_IMAGE_EXPONENT = 38.0;

// The m-th positive root of beta cot(beta) = beta^2 / 2h - h / 2, that is tan(beta) =
// tan(2 atan(h / beta)): the root of F(beta) = beta - 2 atan2(h, beta) - (m - 1) pi, which
// rises with slope 1 + 2h / (h^2 + beta^2) and is concave, so that Newton's steps from
// either side converge.
double flux_eigenvalue(int m, double h) {
  const double base = (m - 1) * PI;
  double beta = base + 2.0 * std::atan2(h, base + 0.5 * PI);
  for (int i = 0; i < 60; ++i) {
    const double step = (beta - 2.0 * std::atan2(h, beta) - base) / (1.0 + 2.0 * h / (h * h + beta * beta));
    beta -= step;
    // The error after a step is about F'' / 2F' step^2, below step^2 / beta^2.
    if (std::fabs(step) <= 1e-9 * beta) break;
  }
  return beta;
}

bool past_cutoff(const FluxSeries& s, double beta, double x, double t) {
  return s.dispersion * beta * beta * t > s.h * x + SERIES_CUTOFF_EXPONENT;
}

// Every term that the sums need at x = 1 and time t, and so at every later time and every x.
FluxSeries flux_series(double v, double dispersion, double k, double t) {
  FluxSeries s{v / (2.0 * dispersion), dispersion, k, {}};
  for (int m = 1;; ++m) {
    FluxSeriesTerm term;
    term.beta = flux_eigenvalue(m, s.h);
    const double q = term.beta * term.beta + s.h * s.h;
    const double norm = q + 2.0 * s.h;
    term.rate = dispersion * q;
    term.resident = 4.0 * s.h * term.beta / (q * norm);
    term.flux = 2.0 * term.beta / norm;
    term.decayed = term.rate / (term.rate + k);
    term.outlet_sine = std::sin(term.beta);
    term.outlet_cosine = std::cos(term.beta);
    s.terms.push_back(term);
    if (past_cutoff(s, term.beta, 1.0, t)) return s;
  }
}

// The steady profiles with decay, lambda = u / 2D = h + excess, sigma = lambda + h, every
// exponent at most 0:
//   S   = 2h e^(-excess x) (sigma + excess e^(-2 lambda (1 - x))) / (sigma^2 - excess^2 e^(-2 lambda))
//   S_f = e^(-excess x) (sigma^2 - excess^2 e^(-2 lambda (1 - x))) / (sigma^2 - excess^2 e^(-2 lambda)).
double steady_profile(const SourceTerms& s, bool flux, double x) {
  if (s.k == 0.0) return 1.0;
  const double h = s.v / (2.0 * s.dispersion), lambda = h + s.excess, sigma = lambda + h;
  const double reflected = std::exp(-2.0 * lambda * (1.0 - x));
  const double denominator = sigma * sigma - s.excess * s.excess * std::exp(-2.0 * lambda);
  const double numerator =
      flux ? sigma * sigma - s.excess * s.excess * reflected : 2.0 * h * (sigma + s.excess * reflected);
  return std::exp(-s.excess * x) * numerator / denominator;
}

UnitResponses series_responses(const PreparedFluxColumn& f, double x, double t) {
  const FluxSeries& s = f.series;
  const bool outlet = x == 1.0;
  double plain = 0.0, decayed = 0.0;
  for (const FluxSeriesTerm& term : s.terms) {
    const double bx = term.beta * x;
    const double sine = outlet ? term.outlet_sine : std::sin(bx);
    const double shape = f.flux_observed
                             ? term.flux * sine
                             : term.resident * (term.beta * (outlet ? term.outlet_cosine : std::cos(bx)) + s.h * sine);
    const double wave = std::exp(s.h * x - term.rate * t) * shape;
    plain += wave;
    decayed += term.decayed * wave;
    if (past_cutoff(s, term.beta, x, t)) break;
  }
  const double with_decay = steady_profile(f.unit.terms.decayed, f.flux_observed, x) - decayed * std::exp(-s.k * t);
  return {1.0 - plain, s.k == 0.0 ? 1.0 - plain : with_decay};
}

// The semi-infinite column's forms at distance a from the source's pieces there: A, B, and
// C where asked. Without decay xi(u) = xi(v), and erfcx with its derivatives there serve all.
struct SourceForms {
  double a = 0.0;
  double b = 0.0;
  double c = 0.0;
};
SourceForms source_forms(const SourceTerms& s, double a, double t, bool with_c) {
  const SourcePieces p = source_pieces(s, a, t);
  const double z = (a + s.v * t) / (2.0 * p.root);  // xi(v)
  const double rise = s.excess * p.root;             // xi(u) - xi(v)
  const ErfcxDerivatives at_v = erfcx_derivatives(z);
  const bool plain = rise == 0.0;
  const double at_u = plain ? at_v.value : erfcx(z + rise);
  const double share = s.v / (s.u + s.v);
  const double weight = s.slope_weight * p.root;
  SourceForms f;
  f.a = 0.5 * (p.behind + p.front * at_u);
  const ErfcxStep step = plain ? ErfcxStep{at_v.slope, at_v.half_curvature}
                              : with_c ? erfcx_step(z, rise) : ErfcxStep{erfcx_slope(z, rise), 0.0};
  f.b = share * (p.behind - p.front * at_u) - p.front * weight * step.slope;
  if (with_c) {
    f.c = 2.0 * share * share * (p.behind - p.front * at_v.value) +
          p.front * (s.v * s.v * t / (2.0 * s.dispersion) * step.curvature + weight * at_v.slope);
  }
  return f;
}

// At the outlet the image is the source (a = x = 1), and both observations are 2 B - C.
double image_response(const SourceTerms& s, bool flux, double x, double t) {
  if (x == 1.0) {
    const SourceForms outlet = source_forms(s, 1.0, t, true);
    return 2.0 * outlet.b - outlet.c;
  }
  const SourceForms here = source_forms(s, x, t, false);
  double u = flux ? here.a : here.b;
  const double distance = s.v * (1.0 - x) / s.dispersion;  // P (1 - x)
  if (distance > OMITTED_IMAGE_EXPONENT) return u;
  const SourceForms image = source_forms(s, 2.0 - x, t, true);
  u += std::exp(-distance) * (flux ? 2.0 * image.b - image.a - image.c : image.b - image.c);
  return u;
}

// U0, or U where decayed, by the form that is exact at (x, t) on the unit column.
double unit_response(const PreparedFluxColumn& f, bool decayed, double x, double t) {
  const SourceTerms& s = decayed ? f.unit.terms.decayed : f.unit.terms.plain;
  // Nothing returns from the outlet to an advected front.
  if (f.unit.form == ExactForm::advected_front) {
    const UnitResponses u = equilibrium_responses(f.unit, x, t);
    return decayed ? u.with_decay : u.without_decay;
  }
  if (images_suffice(s.v, s.dispersion, x, t)) return image_response(s, f.flux_observed, x, t);
  const UnitResponses u = series_responses(f, x, t);
  return decayed ? u.with_decay : u.without_decay;
}

}  // namespace

PreparedFluxColumn prepare_flux_column(const EquilibriumProblem& p, double length) {
  PreparedFluxColumn f;
  f.length = length;
  f.flux_observed = p.observed == ObservedConcentration::flux_averaged;
  EquilibriumProblem unit = p;
  unit.velocity = p.velocity / length;
  unit.dispersion = p.dispersion / (length * length);
  f.unit = prepare_equilibrium(unit);
  const TransportProblem& m = f.unit.moving;
  // The series serves only from the images' earliest failure on.
  if (f.unit.form == ExactForm::dispersive && !images_always_suffice(m.velocity, m.dispersion))
    f.series = flux_series(m.velocity, m.dispersion, m.reaction_rate,
                           SERIES_TIME_PART * earliest_series_time(m.velocity, m.dispersion));
  return f;
}

UnitResponses flux_column_responses(const PreparedFluxColumn& f, double x, double t) {
  x = std::clamp(x / f.length, 0.0, 1.0);
  const double without_decay = unit_response(f, false, x, t);
  return {without_decay, f.unit.moving.reaction_rate == 0.0 ? without_decay : unit_response(f, true, x, t)};
}

double flux_column_history_concentration(const PreparedFluxColumn& f, std::span<const InletLevel> history, double x,
                                         double t) {
  const TransportProblem& m = f.unit.moving;
  if (t <= 0.0) return m.c_initial;
  x = std::clamp(x / f.length, 0.0, 1.0);
  double c = 0.0;
  if (m.c_initial != 0.0) c = m.c_initial * std::exp(-m.reaction_rate * t) * (1.0 - unit_response(f, false, x, t));
  double before = 0.0;
  for (const InletLevel& l : history) {
    if (t <= l.time) break;  // this step and every later one have not begun
    if (l.level != before) c += m.c_inlet * (l.level - before) * unit_response(f, true, x, t - l.time);
    before = l.level;
  }
  return c;
}

}  // namespace ade1d
