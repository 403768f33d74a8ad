#include "exact/finite_flux_form.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "exact/erfcx.h"
#include "exact/image_form.h"
#include "exact/series_form.h"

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
FluxSeries flux_series(double v, double dispersion, double k, bool flux_observed, double t) {
  FluxSeries s{v / (2.0 * dispersion), dispersion, k, {}};
  for (int m = 1;; ++m) {
    FluxSeriesTerm term;
    term.beta = flux_eigenvalue(m, s.h);
    const double q = term.beta * term.beta + s.h * s.h;
    const double norm = q + 2.0 * s.h;
    term.rate = dispersion * q;
    if (flux_observed) {
      term.sine = 2.0 * term.beta / norm;
    } else {
      const double resident = 4.0 * s.h * term.beta / (q * norm);
      term.sine = resident * s.h;
      term.cosine = resident * term.beta;
    }
    term.decayed = term.rate / (term.rate + k);
    term.outlet_sine = std::sin(term.beta);
    term.outlet_cosine = std::cos(term.beta);
    s.terms.push_back(term);
    if (past_cutoff(s, term.beta, 1.0, t)) return s;
  }
}

// The same for a concentration inlet observed as flux-averaged: the exact solution's terms,
// which stop where these do, in the flux-averaged shape.
FluxSeries concentration_inlet_series(const Series& first_type) {
  FluxSeries s{first_type.h, first_type.dispersion, first_type.k, {}};
  for (const SeriesTerm& first : first_type.terms) {
    FluxSeriesTerm term;
    term.beta = first.beta;
    term.rate = first.rate;
    term.sine = 0.5 * first.coefficient;
    term.cosine = -first.coefficient * first.beta / (2.0 * s.h);
    term.decayed = first.rate / (first.rate + s.k);
    term.outlet_sine = first.outlet_sine;
    term.outlet_cosine = std::cos(first.beta);
    s.terms.push_back(term);
  }
  return s;
}

// The steady profiles with decay, lambda = u / 2D = h + excess, sigma = lambda + h, every
// exponent at most 0, r = e^(-2 lambda (1 - x)), E = e^(-2 lambda):
//   flux inlet, resident                 S   = 2h e^(-excess x) (sigma + excess r) / (sigma^2 - excess^2 E)
//   flux inlet, flux-averaged            S_f = e^(-excess x) (sigma^2 - excess^2 r) / (sigma^2 - excess^2 E)
//   concentration inlet, flux-averaged   S_c = e^(-excess x) (sigma^2 - excess^2 r) / (2h (sigma + excess E)),
// the last S - (D / v) dS/dx of the exact solution's steady profile, which is
// e^(-excess x) (sigma + excess r) / (sigma + excess E).
double steady_profile(const PreparedFluxColumn& f, const SourceTerms& s, double x) {
  if (s.k == 0.0) return 1.0;
  const double h = s.v / (2.0 * s.dispersion), lambda = h + s.excess, sigma = lambda + h;
  const double reflected = std::exp(-2.0 * lambda * (1.0 - x)), returned = std::exp(-2.0 * lambda);
  const double denominator = f.flux_inlet ? sigma * sigma - s.excess * s.excess * returned
                                          : 2.0 * h * (sigma + s.excess * returned);
  const double numerator = f.flux_observed ? sigma * sigma - s.excess * s.excess * reflected
                                           : 2.0 * h * (sigma + s.excess * reflected);
  return std::exp(-s.excess * x) * numerator / denominator;
}

// A term's sine sin(beta x) + cosine cos(beta x) at 0 <= x <= 1.
double term_shape(const PreparedFluxColumn& f, const FluxSeriesTerm& term, double x) {
  const bool outlet = x == 1.0;
  const double sine = term.sine * (outlet ? term.outlet_sine : std::sin(term.beta * x));
  if (f.flux_inlet && f.flux_observed) return sine;  // no cosine
  return sine + term.cosine * (outlet ? term.outlet_cosine : std::cos(term.beta * x));
}

// The terms' shapes at x are the point's where given.
UnitResponses series_responses(const PreparedFluxColumn& f, double x, double t, const FluxColumnPoint* point) {
  const FluxSeries& s = f.series;
  double plain = 0.0, decayed = 0.0;
  for (std::size_t m = 0; m < s.terms.size(); ++m) {
    const FluxSeriesTerm& term = s.terms[m];
    const double shape = point != nullptr ? point->shapes[m] : term_shape(f, term, x);
    const double wave = std::exp(s.h * x - term.rate * t) * shape;
    plain += wave;
    decayed += term.decayed * wave;
    if (past_cutoff(s, term.beta, x, t)) break;
  }
  const double with_decay = steady_profile(f, f.unit.terms.decayed, x) - decayed * std::exp(-s.k * t);
  return {1.0 - plain, s.k == 0.0 ? 1.0 - plain : with_decay};
}

// The semi-infinite column's forms at distance a from the source's pieces there: A always,
// B, C and F where asked. Without decay xi(u) = xi(v), and erfcx with its derivatives there
// serve all.
struct SourceForms {
  double a = 0.0;
  double b = 0.0;
  double c = 0.0;
  double f = 0.0;
};
struct Wanted {
  bool b = false;
  bool c = false;  // needs b
  bool f = false;
};
SourceForms source_forms(const SourceTerms& s, double a, double t, Wanted wanted) {
  const SourcePieces p = source_pieces(s, a, t);
  const double z = (a + s.v * t) / (2.0 * p.root);  // xi(v)
  const double rise = s.excess * p.root;             // xi(u) - xi(v)
  const bool plain = rise == 0.0;
  const ErfcxDerivatives at_v = wanted.b ? erfcx_derivatives(z) : ErfcxDerivatives{};
  const double at_u = plain && wanted.b ? at_v.value : erfcx(z + rise);
  SourceForms f;
  f.a = 0.5 * (p.behind + p.front * at_u);
  if (wanted.f) {  // (u + v) / 4v behind + front (D / v) (1 / sqrt(pi Dt) - excess erfcx(xi(u)) / 2)
    f.f = (s.u + s.v) / (4.0 * s.v) * p.behind +
          p.front * (s.dispersion / s.v) * (std::numbers::inv_sqrtpi / p.root - 0.5 * s.excess * at_u);
  }
  if (!wanted.b) return f;
  const double share = s.v / (s.u + s.v);
  const double weight = s.slope_weight * p.root;
  const ErfcxStep step = plain ? ErfcxStep{at_v.slope, at_v.half_curvature}
                              : wanted.c ? erfcx_step(z, rise) : ErfcxStep{erfcx_slope(z, rise), 0.0};
  f.b = share * (p.behind - p.front * at_u) - p.front * weight * step.slope;
  if (wanted.c) {
    f.c = 2.0 * share * share * (p.behind - p.front * at_v.value) +
          p.front * (s.v * s.v * t / (2.0 * s.dispersion) * step.curvature + weight * at_v.slope);
  }
  return f;
}

// The source and the outlet's image of a flux inlet; at the outlet the image is the source
// (a = x = 1), and both observations are 2 B - C.
double flux_inlet_image_response(const SourceTerms& s, bool flux, double x, double t) {
  if (x == 1.0) {
    const SourceForms outlet = source_forms(s, 1.0, t, {.b = true, .c = true});
    return 2.0 * outlet.b - outlet.c;
  }
  const SourceForms here = source_forms(s, x, t, {.b = !flux});
  double u = flux ? here.a : here.b;
  const double distance = s.v * (1.0 - x) / s.dispersion;  // P (1 - x)
  if (distance > OMITTED_IMAGE_EXPONENT) return u;
  const SourceForms image = source_forms(s, 2.0 - x, t, {.b = true, .c = true});
  u += std::exp(-distance) * (flux ? 2.0 * image.b - image.a - image.c : image.b - image.c);
  return u;
}

// The same for a concentration inlet observed as flux-averaged: at the outlet 2 A - B.
double concentration_inlet_image_response(const SourceTerms& s, double x, double t) {
  if (x == 1.0) {
    const SourceForms outlet = source_forms(s, 1.0, t, {.b = true});
    return 2.0 * outlet.a - outlet.b;
  }
  double u = source_forms(s, x, t, {.f = true}).f;
  const double distance = s.v * (1.0 - x) / s.dispersion;  // P (1 - x)
  if (distance > OMITTED_IMAGE_EXPONENT) return u;
  const SourceForms image = source_forms(s, 2.0 - x, t, {.b = true, .f = true});
  u += std::exp(-distance) * (2.0 * image.a - image.f - image.b);
  return u;
}

// U0, or U where decayed, by the form that is exact at (x, t) on the unit column.
double unit_response(const PreparedFluxColumn& f, bool decayed, double x, double t,
                     const FluxColumnPoint* point = nullptr) {
  const SourceTerms& s = decayed ? f.unit.terms.decayed : f.unit.terms.plain;
  // Nothing returns from the outlet to an advected front.
  if (f.unit.form == ExactForm::advected_front) {
    const UnitResponses u = equilibrium_responses(f.unit, x, t);
    return decayed ? u.with_decay : u.without_decay;
  }
  if (images_suffice(s.v, s.dispersion, x, t)) {
    return f.flux_inlet ? flux_inlet_image_response(s, f.flux_observed, x, t)
                        : concentration_inlet_image_response(s, x, t);
  }
  const UnitResponses u = series_responses(f, x, t, point);
  return decayed ? u.with_decay : u.without_decay;
}

}  // namespace

PreparedFluxColumn prepare_flux_column(const EquilibriumProblem& p, double length) {
  return prepare_flux_column(p, length, Series{});
}

PreparedFluxColumn prepare_flux_column(const EquilibriumProblem& p, double length, const Series& first_type) {
  PreparedFluxColumn f;
  f.length = length;
  f.flux_inlet = p.inlet == InletType::flux;
  f.flux_observed = p.observed == ObservedConcentration::flux_averaged;
  EquilibriumProblem unit = p;
  unit.velocity = p.velocity / length;
  unit.dispersion = p.dispersion / (length * length);
  f.unit = prepare_equilibrium(unit);
  const TransportProblem& m = f.unit.moving;
  // The series serves only from the images' earliest failure on.
  if (f.unit.form == ExactForm::dispersive && !images_always_suffice(m.velocity, m.dispersion)) {
    const double from = SERIES_TIME_PART * earliest_series_time(m.velocity, m.dispersion);
    if (f.flux_inlet) {
      f.series = flux_series(m.velocity, m.dispersion, m.reaction_rate, f.flux_observed, from);
    } else if (!first_type.terms.empty()) {
      f.series = concentration_inlet_series(first_type);
    } else {
      f.series = concentration_inlet_series(series_terms(m.velocity, m.dispersion, m.reaction_rate, 1.0, from));
    }
  }
  return f;
}

UnitResponses flux_column_responses(const PreparedFluxColumn& f, double x, double t) {
  x = std::clamp(x / f.length, 0.0, 1.0);
  const double without_decay = unit_response(f, false, x, t);
  return {without_decay, f.unit.moving.reaction_rate == 0.0 ? without_decay : unit_response(f, true, x, t)};
}

FluxColumnPoint flux_column_point(const PreparedFluxColumn& f, double x) {
  FluxColumnPoint point{x, std::clamp(x / f.length, 0.0, 1.0), {}};
  point.shapes.reserve(f.series.terms.size());
  for (const FluxSeriesTerm& term : f.series.terms) point.shapes.push_back(term_shape(f, term, point.unit_x));
  return point;
}

double flux_column_point_response(const PreparedFluxColumn& f, const FluxColumnPoint& point, bool decayed, double t) {
  return unit_response(f, decayed && f.unit.moving.reaction_rate != 0.0, point.unit_x, t, &point);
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
