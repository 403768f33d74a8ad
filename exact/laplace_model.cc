#include "exact/laplace_model.h"

#include <algorithm>
#include <cmath>

#include "exact/laplace_inversion.h"

namespace ade1d {

using Complex = std::complex<double>;

bool laplace_model_defined(const ColumnExperiment& m) {
  const double values[] = {m.length, m.c_inlet, m.c_initial, m.velocity, m.dispersion, m.reaction_rate, m.retardation,
                           m.beta, m.alpha, m.immobile_reaction_rate};
  if (!std::all_of(std::begin(values), std::end(values), [](double a) { return std::isfinite(a); })) return false;
  if (!(m.velocity > 0.0 && m.dispersion > 0.0 && m.retardation > 0.0 && m.reaction_rate >= 0.0)) return false;
  if (m.column == ColumnKind::finite && !(m.length > 0.0)) return false;
  if (m.model == TransportModel::nonequilibrium &&
      !(m.beta > 0.0 && m.beta <= 1.0 && m.alpha >= 0.0 && m.immobile_reaction_rate >= 0.0))
    return false;
  for (std::size_t i = 0; i < m.history.size(); ++i) {
    if (!std::isfinite(m.history[i].time) || !std::isfinite(m.history[i].level)) return false;
    if (i > 0 && !(m.history[i].time > m.history[i - 1].time)) return false;
  }
  return true;
}

PreparedColumnExperiment prepare_column_experiment(const ColumnExperiment& model) {
  PreparedColumnExperiment prepared;
  prepared.model = model;
  prepared.h = model.velocity / (2.0 * model.dispersion);
  const bool two_regions = model.model == TransportModel::nonequilibrium;
  prepared.mobile_capacity = two_regions ? model.beta * model.retardation : model.retardation;
  prepared.capacity = two_regions ? (1.0 - model.beta) * model.retardation : 0.0;
  prepared.decays = model.reaction_rate > 0.0 || (two_regions && model.immobile_reaction_rate > 0.0);
  double level = 0.0;
  for (const InletLevel& l : model.history) {
    if (l.level != level) prepared.steps.push_back({l.time, (l.level - level) * model.c_inlet});
    level = l.level;
  }
  return prepared;
}

namespace {

// The principal square root and the exponential of z for the transform's finite values,
// without the library's handling of infinities, NaN and signed zeros. The root is formed
// from |z| and the larger of |z| +- Re z, so that neither part loses digits to cancellation.
Complex root(Complex z) {
  const double a = z.real(), b = z.imag(), modulus = std::hypot(a, b);
  if (modulus == 0.0) return 0.0;
  const double t = std::sqrt(0.5 * (modulus + std::fabs(a)));
  return a >= 0.0 ? Complex(t, b / (2.0 * t)) : Complex(std::fabs(b) / (2.0 * t), std::copysign(t, b));
}
Complex exponential(Complex z) {
  const double scale = std::exp(z.real());
  return {scale * std::cos(z.imag()), scale * std::sin(z.imag())};
}

// The transforms at one s with e^(-2hx) given: the response to a unit inlet step, and, when
// initial is asked for, the initial concentration's.
ColumnTransforms transforms_at(const PreparedColumnExperiment& prepared, double x, double reflection_at_x, Complex s,
                               bool initial) {
  const ColumnExperiment& m = prepared.model;
  // p, the rate of the mobile concentration's equation, and S, the initial concentration's
  // source, with the second region eliminated.
  Complex p = prepared.mobile_capacity * s + m.reaction_rate;
  Complex source = prepared.mobile_capacity;
  if (m.model == TransportModel::nonequilibrium && m.alpha > 0.0) {
    const Complex second = prepared.capacity * s + m.immobile_reaction_rate;
    const Complex g = second + m.alpha;
    p += quotient(m.alpha * second, g);
    if (initial) source += quotient(Complex(m.alpha * prepared.capacity), g);
  }
  const double h = prepared.h, d = m.dispersion;
  const Complex q = root(h * h + p / d);
  const Complex q_minus_h = quotient(p / d, q + h);  // q - h without its cancellation at large h
  const Complex w = q_minus_h * (d / m.velocity);
  const Complex decay = exponential(-q_minus_h * x);
  const bool flux_inlet = m.inlet_type == InletType::flux;
  const bool flux_observed = m.observed == ObservedConcentration::flux_averaged;
  Complex response;
  if (m.column == ColumnKind::semi_infinite) {
    response = decay;
    if (flux_observed) response = product(response, 1.0 + w);
    if (flux_inlet) response = quotient(response, 1.0 + w);
  } else {
    // The profile of the column with the outlet's reflection e^(-2q(L - x)) from x: 1 at the
    // outlet, and from the inlet e^(-2qL) = e^(-2q(L - x)) decay^2 e^(-2hx), each factor of
    // modulus at most 1 (Re q > h), so that one exponential serves both where x < L.
    const Complex rho = quotient(w, 1.0 + w);
    const Complex at_x = x < m.length ? exponential(-2.0 * (m.length - x) * q) : Complex(1.0);
    const Complex at_inlet = product(at_x, product(decay, decay)) * reflection_at_x;
    const Complex w_rho = product(w, rho);
    auto profile = [&](Complex e, bool flux) { return flux ? 1.0 + w - product(e, w_rho) : 1.0 + product(rho, e); };
    response = quotient(product(decay, profile(at_x, flux_observed)), profile(at_inlet, flux_inlet));
  }
  return {quotient(response, s), initial ? product(quotient(source, p), 1.0 - response) : Complex(0.0)};
}

}  // namespace

ColumnTransforms column_transforms(const PreparedColumnExperiment& prepared, double x, Complex s) {
  return transforms_at(prepared, x, std::exp(-2.0 * prepared.h * x), s, true);
}

namespace {

// One inversion to be made: the response at tau, added with its weight to one time's value.
struct Term {
  double tau = 0.0;
  std::size_t index = 0;
  double weight = 0.0;
  bool initial = false;
};

// The terms of the inversion at x: the front there is sqrt(2 / Pe) of its arrival time wide,
// Pe = v x / D, and a sharper front needs more terms, each of which costs a transform value,
// a column of the quotient-difference table and a step of every time's fraction. Each count
// is the least multiple of 4 that reached 1e-11 at the largest Peclet number of its row, for
// both columns at x = 0.3 and 1, with and without decay, a step and a pulse, an initial
// concentration included, from 0.1 of the arrival time to 6: a hundredth of the stated
// error; on a grid of Peclet numbers 7 % apart the worst up to 500 was 4e-11. 60 terms
// reach 1e-9 up to 1000 (laplace_model.h).
int inversion_terms(double peclet) {
  struct Row {
    double peclet;
    int terms;
  };
  constexpr Row ROWS[] = {{10.0, 20},  {45.0, 24},  {60.0, 28},  {100.0, 32}, {200.0, 40},
                          {250.0, 44}, {300.0, 48}, {500.0, 56}};
  for (const Row& row : ROWS)
    if (peclet <= row.peclet) return row.terms;
  return 60;
}

// Whether the unit step's response is below NEGLIGIBLE_RESPONSE throughout the range of the
// nodes, t <= t_max, from its transform's values there: the response is never negative and
// never falls (its rise is the response to an impulse), so f(t) e^(-gamma t) / gamma is at
// most F(gamma) = the first value; and the series of the inversion is at most
// (e^(gamma t) / T) (|F_0| / 2 + |F_1| + ...), whose terms fall with |s| as e^(-(q - h) x)
// does. Where both bounds are below it, as well before the front reaches x, the range is 0
// without its fraction, the larger part of its cost: an error below the inversion's own
// rounding (laplace_inversion.h), a thousandth of the stated accuracy.
constexpr double NEGLIGIBLE_RESPONSE = 1e-12;
bool negligible(const InversionNodes& nodes, const std::vector<Complex>& values, double t_max) {
  const double growth = std::exp(nodes.gamma * t_max);
  if (!(nodes.gamma * growth * std::abs(values.front()) <= NEGLIGIBLE_RESPONSE)) return false;
  double sum = 0.5 * std::abs(values.front());
  for (std::size_t j = 1; j < values.size(); ++j) sum += std::abs(values[j]);
  return growth / nodes.period * sum <= NEGLIGIBLE_RESPONSE;
}

// The least power of 2 at or above tau > 0.
double range_end(double tau) {
  int exponent = 0;
  const double mantissa = std::frexp(tau, &exponent);  // tau = mantissa 2^exponent, mantissa in [1/2, 1)
  return std::ldexp(1.0, mantissa == 0.5 ? exponent - 1 : exponent);
}

}  // namespace

std::vector<double> column_concentrations(const PreparedColumnExperiment& prepared, double x,
                                          const std::vector<double>& times) {
  const ColumnExperiment& m = prepared.model;
  std::vector<double> values(times.size(), 0.0);
  std::vector<Term> terms;
  for (std::size_t i = 0; i < times.size(); ++i) {
    if (!(times[i] > 0.0)) {
      values[i] = m.c_initial;
      continue;
    }
    if (m.c_initial != 0.0) terms.push_back({times[i], i, m.c_initial, true});
    for (const HistoryStep& step : prepared.steps)
      if (times[i] > step.time) terms.push_back({times[i] - step.time, i, step.step, false});
  }
  // Stable: a time's terms of equal tau are added in their own order, whatever the others.
  std::stable_sort(terms.begin(), terms.end(), [](const Term& a, const Term& b) { return a.tau > b.tau; });

  // The terms in ranges of the inversion, longest first: the range (2^(n-1), 2^n] holds every
  // tau in it, so that a value does not depend on the other times asked for with it.
  InversionSettings settings;
  settings.terms = inversion_terms(m.velocity * x / m.dispersion);
  const double reflection_at_x = std::exp(-2.0 * prepared.h * x);
  std::vector<Complex> step_values, initial_values;
  for (std::size_t first = 0; first < terms.size();) {
    const double t_max = range_end(terms[first].tau);
    std::size_t end = first;
    bool initial_needed = false;
    while (end < terms.size() && terms[end].tau * INVERSION_RANGE_RATIO > t_max) {
      initial_needed = initial_needed || terms[end].initial;
      ++end;
    }
    const InversionNodes nodes = inversion_nodes(t_max, settings);
    // Without decay the initial concentration's response is 1 - the step's.
    const bool own_initial = initial_needed && prepared.decays;
    step_values.clear();
    initial_values.clear();
    for (const Complex s : nodes.s) {
      const ColumnTransforms f = transforms_at(prepared, x, reflection_at_x, s, own_initial);
      step_values.push_back(f.step);
      initial_values.push_back(f.initial);
    }
    const ContinuedFraction step_fraction =
        negligible(nodes, step_values, t_max) ? ContinuedFraction{} : continued_fraction(step_values);
    const ContinuedFraction initial_fraction = own_initial ? continued_fraction(initial_values) : ContinuedFraction{};
    // Terms of the same tau lie together (a pulse's end at a time the data sample too, as
    // regular samples and a round pulse have it): each fraction is read once per tau.
    double step_tau = NAN, step_response = 0.0, initial_tau = NAN, initial_response = 0.0;
    for (std::size_t j = first; j < end; ++j) {
      const Term& term = terms[j];
      if (!term.initial || !own_initial) {
        if (term.tau != step_tau) step_response = invert_at(nodes, step_fraction, term.tau);
        step_tau = term.tau;
      } else {
        if (term.tau != initial_tau) initial_response = invert_at(nodes, initial_fraction, term.tau);
        initial_tau = term.tau;
      }
      const double response = !term.initial ? step_response : own_initial ? initial_response : 1.0 - step_response;
      values[term.index] += term.weight * response;
    }
    first = end;
  }
  return values;
}

double column_concentration(const PreparedColumnExperiment& prepared, double x, double t) {
  return column_concentrations(prepared, x, {t}).front();
}

}  // namespace ade1d
