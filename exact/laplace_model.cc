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

ColumnTransforms column_transforms(const PreparedColumnExperiment& prepared, double x, Complex s) {
  const ColumnExperiment& m = prepared.model;
  // p, the rate of the mobile concentration's equation, and S, the initial concentration's
  // source, with the second region eliminated.
  Complex p = prepared.mobile_capacity * s + m.reaction_rate;
  Complex source = prepared.mobile_capacity;
  if (m.model == TransportModel::nonequilibrium && m.alpha > 0.0) {
    const Complex second = prepared.capacity * s + m.immobile_reaction_rate;
    const Complex g = second + m.alpha;
    p += quotient(m.alpha * second, g);
    source += quotient(Complex(m.alpha * prepared.capacity), g);
  }
  const double h = prepared.h, d = m.dispersion;
  const Complex q = std::sqrt(h * h + p / d);
  const Complex q_minus_h = quotient(p / d, q + h);  // q - h without its cancellation at large h
  const Complex w = q_minus_h * (d / m.velocity);
  const Complex decay = std::exp(-q_minus_h * x);
  const bool flux_inlet = m.inlet_type == InletType::flux;
  const bool flux_observed = m.observed == ObservedConcentration::flux_averaged;
  Complex response;
  if (m.column == ColumnKind::semi_infinite) {
    response = decay;
    if (flux_observed) response *= 1.0 + w;
    if (flux_inlet) response = quotient(response, 1.0 + w);
  } else {
    // The profile of the column with the outlet's reflection, e^(-2q(L - x)) from x.
    const Complex rho = quotient(w, 1.0 + w);
    auto profile = [&](double at, bool flux) {
      const Complex e = std::exp(-2.0 * q * (m.length - at));
      return flux ? 1.0 + w - e * w * rho : 1.0 + rho * e;
    };
    response = quotient(decay * profile(x, flux_observed), profile(0.0, flux_inlet));
  }
  return {quotient(response, s), quotient(source, p) * (1.0 - response)};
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
// Pe = v x / D, and a sharper front needs more terms. Each count is one step above the least
// that reached 1e-11 of the semi-infinite column's unit step response, with and without
// decay, at the largest Peclet number of its row: the initial concentration's response with
// decay needs the step (1e-9 instead of 1e-10 at Peclet 300 and 500). 60 terms reach 1e-9 up
// to 1000 (laplace_model.h).
int inversion_terms(double peclet) {
  struct Row {
    double peclet;
    int terms;
  };
  constexpr Row ROWS[] = {{30.0, 24}, {100.0, 32}, {300.0, 48}};
  for (const Row& row : ROWS)
    if (peclet <= row.peclet) return row.terms;
  return 60;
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
    step_values.clear();
    initial_values.clear();
    for (const Complex s : nodes.s) {
      const ColumnTransforms f = column_transforms(prepared, x, s);
      step_values.push_back(f.step);
      initial_values.push_back(f.initial);
    }
    const ContinuedFraction step_fraction = continued_fraction(step_values);
    // Without decay the initial concentration's response is 1 - the step's.
    const bool own_initial = initial_needed && prepared.decays;
    const ContinuedFraction initial_fraction = own_initial ? continued_fraction(initial_values) : ContinuedFraction{};
    for (std::size_t j = first; j < end; ++j) {
      const Term& term = terms[j];
      double response;
      if (!term.initial) response = invert_at(nodes, step_fraction, term.tau);
      else if (own_initial) response = invert_at(nodes, initial_fraction, term.tau);
      else response = 1.0 - invert_at(nodes, step_fraction, term.tau);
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
