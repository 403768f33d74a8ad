#include "exact/equilibrium_forms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "exact/erfcx.h"

namespace ade1d {

// The forms share the functions of the inlet's source, e^(-excess x) erfc(xi(-u)) and the
// front e^(-(x - v t)^2 / 4Dt - k t), and differ in their weights:
//   A = (1/2) behind + front (1/2) erfcx(xi(u)).
//   B: e^((v + u) x / 2D) erfc(xi(u)) = front erfcx(xi(u)) and e^(vx / D - kt) erfc(xi(v)) =
//      front erfcx(xi(v)). Their weights v / (v - u) = -v (u + v) / 4kD and v^2 / 2kD sum to
//      -v / (u + v), and what is left is 2 v^2 / 4kD (erfcx(xi(v)) - erfcx(xi(u))), with
//      xi(u) - xi(v) = excess sqrt(Dt): -v^2 / (D (u + v)) sqrt(Dt) times the slope of erfcx
//      between them, exact however small k. So B = v / (u + v) (behind - front erfcx(xi(u)))
//      - front v^2 / (D (u + v)) sqrt(Dt) erfcx_slope(xi(v), excess sqrt(Dt)).
//   The flux-averaged form of a concentration inlet: A - (D / v) dA/dx, where the two
//      Gaussians of dA/dx are both the front, and (u - v) / 4v = excess D / 2v.

bool equilibrium_problem_defined(const EquilibriumProblem& p) {
  const bool finite = std::isfinite(p.c_inlet) && std::isfinite(p.c_initial) && std::isfinite(p.velocity) &&
                      std::isfinite(p.dispersion) && std::isfinite(p.reaction_rate) && std::isfinite(p.retardation);
  if (!finite || !(p.retardation > 0.0)) return false;
  const bool plain = p.inlet == InletType::concentration && p.observed == ObservedConcentration::resident;
  if (!(p.velocity > 0.0 || (plain && p.velocity == 0.0))) return false;
  // v / R, D / R and k / R must stay finite too.
  const TransportProblem moving{p.c_inlet, p.c_initial, p.velocity / p.retardation, p.dispersion / p.retardation,
                                p.reaction_rate / p.retardation};
  return std::isfinite(moving.velocity) && std::isfinite(moving.dispersion) && std::isfinite(moving.reaction_rate) &&
         exact_solution_defined(moving);
}

namespace {

FormWeights form_weights(const EquilibriumProblem& p, const SourceTerms& s) {
  if (p.inlet == InletType::flux && p.observed == ObservedConcentration::resident) {
    const double share = s.v / (s.u + s.v);
    return {share, -share, -s.slope_weight, 0.0};
  }
  if (p.inlet == InletType::concentration && p.observed == ObservedConcentration::flux_averaged)
    return {(s.u + s.v) / (4.0 * s.v), -s.excess * s.dispersion / (2.0 * s.v), 0.0,
            s.dispersion * std::numbers::inv_sqrtpi / s.v};
  return {0.5, 0.5, 0.0, 0.0};  // A, which source_response forms
}

double weighted_source(const SourceTerms& s, const FormWeights& w, double x, double t) {
  const SourcePieces p = source_pieces(s, x, t);
  const double z = (x + s.v * t) / (2.0 * p.root);  // xi(v)
  const double rise = s.excess * p.root;             // xi(u) - xi(v)
  double sum = w.source_weight * erfcx(z + rise) + w.gauss_weight / p.root;
  if (w.slope_weight != 0.0) sum += w.slope_weight * p.root * erfcx_slope(z, rise);
  return w.behind_weight * p.behind + p.front * sum;
}

// Without dispersion (or beyond ADVECTED_PECLET) every form is the front carried at v.
double advected_unit(const TransportProblem& moving, double k, double x, double t) {
  const TransportProblem unit{1.0, 0.0, moving.velocity, moving.dispersion, k};
  return prepared_semi_infinite_concentration({unit, ExactForm::advected_front, {}, {}}, x, t);
}

double unit_response(const PreparedEquilibrium& e, const SourceTerms& s, const FormWeights& w, double x, double t) {
  if (e.form == ExactForm::advected_front) return advected_unit(e.moving, s.k, x, t);
  if (!e.source_alone) return weighted_source(s, w, x, t);
  return x == 0.0 ? 1.0 : source_response(s, x, t);
}

double plain_response(const PreparedEquilibrium& e, double x, double t) {
  return unit_response(e, e.terms.plain, e.plain, x, t);
}

double decayed_response(const PreparedEquilibrium& e, double x, double t) {
  return unit_response(e, e.terms.decayed, e.decayed, x, t);
}

// The column's own content, decaying and washed out by the inlet's water.
double own_part(const PreparedEquilibrium& e, double x, double t) {
  if (e.moving.c_initial == 0.0) return 0.0;
  return e.moving.c_initial * std::exp(-e.moving.reaction_rate * t) * (1.0 - plain_response(e, x, t));
}

}  // namespace

PreparedEquilibrium prepare_equilibrium(const EquilibriumProblem& p) {
  PreparedEquilibrium e;
  e.problem = p;
  e.moving = {p.c_inlet, p.c_initial, p.velocity / p.retardation, p.dispersion / p.retardation,
              p.reaction_rate / p.retardation};
  e.form = exact_form(e.moving);
  e.source_alone = (p.inlet == InletType::concentration) == (p.observed == ObservedConcentration::resident);
  // The advected front keeps only k: the source's constants carry it for both responses.
  e.terms.plain.k = 0.0;
  e.terms.decayed.k = e.moving.reaction_rate;
  if (e.form == ExactForm::dispersive) {
    e.terms = image_form(e.moving.velocity, e.moving.dispersion, e.moving.reaction_rate);
    e.plain = form_weights(p, e.terms.plain);
    e.decayed = form_weights(p, e.terms.decayed);
  }
  return e;
}

UnitResponses equilibrium_responses(const PreparedEquilibrium& e, double x, double t) {
  x = std::max(x, 0.0);
  const double without_decay = plain_response(e, x, t);
  return {without_decay, e.moving.reaction_rate == 0.0 ? without_decay : decayed_response(e, x, t)};
}

double equilibrium_concentration(const PreparedEquilibrium& e, double x, double t) {
  if (t <= 0.0) return e.moving.c_initial;
  x = std::max(x, 0.0);
  const double with_decay = decayed_response(e, x, t);
  if (e.moving.c_initial == 0.0) return e.moving.c_inlet * with_decay;
  const double without_decay = e.moving.reaction_rate == 0.0 ? with_decay : plain_response(e, x, t);
  return e.moving.c_initial * std::exp(-e.moving.reaction_rate * t) * (1.0 - without_decay) +
         e.moving.c_inlet * with_decay;
}

bool inlet_history_defined(std::span<const InletLevel> history) {
  double earliest = 0.0;
  for (const InletLevel& l : history) {
    if (!std::isfinite(l.time) || !std::isfinite(l.level) || !(l.time >= earliest)) return false;
    earliest = l.time;
  }
  return true;
}

double equilibrium_history_concentration(const PreparedEquilibrium& e, std::span<const InletLevel> history, double x,
                                         double t) {
  if (t <= 0.0) return e.moving.c_initial;
  x = std::max(x, 0.0);
  double steps = 0.0;
  double before = 0.0;
  for (const InletLevel& l : history) {
    if (t <= l.time) break;  // this step and every later one have not begun
    if (l.level != before) steps += (l.level - before) * decayed_response(e, x, t - l.time);
    before = l.level;
  }
  return own_part(e, x, t) + e.moving.c_inlet * steps;
}

}  // namespace ade1d
