#include "fit/model.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace ade1d {

std::string_view parameter_name(Parameter p) {
  static constexpr std::array<std::string_view, PARAMETER_COUNT> names = {
      "v", "D", "k", "inlet", "initial", "pulse", "lag", "R", "k2", "beta", "alpha"};
  return names[static_cast<std::size_t>(p)];
}

std::string_view parameter_unit(Parameter p) {
  static constexpr std::array<std::string_view, PARAMETER_COUNT> units = {"L/T", "L^2/T", "1/T", "C", "C", "T",
                                                                          "T",   "1",     "1/T", "1", "1/T"};
  return units[static_cast<std::size_t>(p)];
}

namespace {
// The field of a parameter, for const and mutable records alike.
template <typename Values>
auto& field_of(Values& values, Parameter p) {
  switch (p) {
    case Parameter::v: return values.v;
    case Parameter::D: return values.D;
    case Parameter::k: return values.k;
    case Parameter::R: return values.R;
    case Parameter::k2: return values.k2;
    case Parameter::beta: return values.beta;
    case Parameter::alpha: return values.alpha;
    case Parameter::inlet: return values.inlet;
    case Parameter::initial: return values.initial;
    case Parameter::pulse: return values.pulse;
    case Parameter::lag: break;
  }
  return values.lag;
}
}  // namespace

double value_of(const ModelParameters& values, Parameter p) { return field_of(values, p); }
double& value_of(ModelParameters& values, Parameter p) { return field_of(values, p); }

double second_rate(const ColumnModel& model, const ModelParameters& values) {
  return model.k2_follows_k ? values.k : values.k2;
}

bool at_equilibrium(const ColumnModel& model, const ModelParameters& values) {
  return model.kind == TransportModel::equilibrium || values.beta == 1.0;
}

bool needs_flow(const ColumnModel& model) {
  return model.kind == TransportModel::nonequilibrium || model.inlet_type == InletType::flux ||
         model.observed == ObservedConcentration::flux_averaged;
}

bool model_defined(const ColumnModel& model, const ModelParameters& p) {
  for (const Parameter q : ALL_PARAMETERS) {
    if (!std::isfinite(value_of(p, q))) return false;
  }
  if (!std::isfinite(model.length) || !(model.length > 0.0)) return false;
  if (model.pulse && !(p.pulse > 0.0)) return false;
  if (!(p.D > 0.0 && p.R > 0.0 && p.k >= 0.0 && (needs_flow(model) ? p.v > 0.0 : p.v >= 0.0))) return false;
  if (model.kind == TransportModel::nonequilibrium &&
      !(p.beta > 0.0 && p.beta <= 1.0 && p.alpha >= 0.0 && second_rate(model, p) >= 0.0))
    return false;
  for (std::size_t i = 0; i < model.history.size(); ++i) {
    const InletLevel& l = model.history[i];
    if (!std::isfinite(l.time) || !std::isfinite(l.level) || !(l.time >= 0.0)) return false;
    if (i > 0 && !(l.time > model.history[i - 1].time)) return false;
  }
  return true;
}

std::vector<InletLevel> inlet_levels(const ColumnModel& model, const ModelParameters& p) {
  if (!model.history.empty()) return model.history;
  if (model.pulse) return {{0.0, 1.0}, {p.pulse, 0.0}};
  return {{0.0, 1.0}};
}

ModelRoute model_route(const ColumnModel& model, const ModelParameters& p) {
  if (!at_equilibrium(model, p)) return ModelRoute::laplace;
  if (model.inlet_type == InletType::concentration && model.observed == ObservedConcentration::resident) {
    return ModelRoute::exact_solution;
  }
  return ModelRoute::closed_forms;
}

ColumnExperiment column_experiment(const ColumnModel& model, const ModelParameters& p) {
  ColumnExperiment e;
  e.model = at_equilibrium(model, p) ? TransportModel::equilibrium : TransportModel::nonequilibrium;
  e.inlet_type = model.inlet_type;
  e.observed = model.observed;
  e.column = model.semi_infinite ? ColumnKind::semi_infinite : ColumnKind::finite;
  e.length = model.length;
  e.c_inlet = p.inlet;
  e.c_initial = p.initial;
  e.velocity = p.v;
  e.dispersion = p.D;
  e.reaction_rate = p.k;
  e.retardation = p.R;
  e.beta = p.beta;
  e.alpha = p.alpha;
  e.immobile_reaction_rate = second_rate(model, p);
  e.history = inlet_levels(model, p);
  return e;
}

namespace {
// The exact solution's part of a prepared model: the first level, when it starts at t = 0,
// held with the initial value, and every later change as the same inlet switched on into a
// clean column at its time, times the change (the problem is linear in the inlet and
// initial values).
void prepare_exact_solution(PreparedModel& prepared, const ModelParameters& p, const std::vector<InletLevel>& levels) {
  // The exact solution is for the unit column: positions as x / L, v / L and D / L^2 keep
  // the Peclet number v L / D and the travel time L / v; time and k are unchanged.
  // Retardation slows the clock: v / R, D / R, k / R.
  const double length = prepared.model.length;
  const double v = p.v / p.R / length, d = p.D / p.R / (length * length), k = p.k / p.R;
  const bool first_at_zero = levels.front().time == 0.0;
  prepared.held = prepare_solution({first_at_zero ? levels.front().level * p.inlet : 0.0, p.initial, v, d, k});
  double level = first_at_zero ? levels.front().level : 0.0;
  for (std::size_t i = first_at_zero ? 1 : 0; i < levels.size(); ++i) {
    if (levels[i].level != level) prepared.steps.push_back({levels[i].time, levels[i].level - level});
    level = levels[i].level;
  }
  // The switched-on inlet differs from the held one in its inlet and initial values alone,
  // of which neither the closed forms' constants nor the series' terms depend.
  if (!prepared.steps.empty()) {
    prepared.switched_on = prepared.held;
    prepared.switched_on.problem.c_inlet = p.inlet;
    prepared.switched_on.problem.c_initial = 0.0;
  }
}

// At the outlet of the finite column dc/dx = 0, so that the flux-averaged concentration
// c - (D / v) dc/dx there is the resident one: with a concentration inlet at equilibrium it
// is the exact solution's, at every time, whatever the history.
bool outlet_by_exact_solution(const ColumnModel& model, const ModelParameters& p) {
  return at_equilibrium(model, p) && !model.semi_infinite && model.inlet_type == InletType::concentration &&
         model.observed == ObservedConcentration::flux_averaged;
}
}  // namespace

PreparedModel prepare_model(const ColumnModel& model, const ModelParameters& p) {
  PreparedModel prepared;
  prepared.model = model;
  prepared.route = model_route(model, p);
  prepared.lag = p.lag;
  prepared.initial = p.initial;
  const std::vector<InletLevel> levels = inlet_levels(model, p);
  switch (prepared.route) {
    case ModelRoute::exact_solution:
      prepare_exact_solution(prepared, p, levels);
      break;
    case ModelRoute::closed_forms: {
      const EquilibriumProblem e{p.inlet, p.initial, p.v, p.D, p.k, p.R, model.inlet_type, model.observed};
      prepared.levels = levels;
      prepared.outlet_exact = outlet_by_exact_solution(model, p);
      // The outlet's exact solution has the series of the flux-averaged one inside.
      if (prepared.outlet_exact) prepare_exact_solution(prepared, p, levels);
      if (model.semi_infinite) {
        prepared.closed = prepare_equilibrium(e);
      } else {
        prepared.flux_column = prepare_flux_column(e, model.length, prepared.held.series);
      }
      break;
    }
    case ModelRoute::laplace:
      prepared.experiment = prepare_column_experiment(column_experiment(model, p));
      break;
  }
  return prepared;
}

namespace {
double on_unit_column(const PreparedModel& prepared, const PreparedSolution& solution, double x, double t) {
  return prepared.model.semi_infinite ? prepared_semi_infinite_concentration(solution, x, t)
                                      : prepared_concentration(solution, x, t);
}

// Whether the finite column's closed forms give way to the exact solution at x: at the
// outlet, where it is exact.
bool by_exact_solution(const PreparedModel& prepared, double x) {
  return prepared.outlet_exact && x >= prepared.model.length;
}

// The unit responses the closed routes sum: the exact solution's held and switched-on
// inlets on the unit column, and the flux inlet's finite column without and with decay.
enum class Unit { held, switched_on, flux_plain, flux_decayed };

double unit_value(const PreparedModel& prepared, Unit unit, double x, double t) {
  switch (unit) {
    case Unit::held: return on_unit_column(prepared, prepared.held, x, t);
    case Unit::switched_on: return on_unit_column(prepared, prepared.switched_on, x, t);
    case Unit::flux_plain: return flux_column_responses(prepared.flux_column, x, t).without_decay;
    case Unit::flux_decayed: break;
  }
  return flux_column_responses(prepared.flux_column, x, t).with_decay;
}

// The model at x and the model's own time t > 0 by the closed routes, from the unit
// responses that `unit(kind, x, t)` gives; every call asks for them in the same order.
template <typename Units>
double closed_route_concentration(const PreparedModel& prepared, double x, double t, Units&& unit) {
  if (prepared.route == ModelRoute::closed_forms && prepared.model.semi_infinite) {
    return equilibrium_history_concentration(prepared.closed, prepared.levels, x, t);
  }
  if (prepared.route == ModelRoute::closed_forms && !by_exact_solution(prepared, x)) {
    // as flux_column_history_concentration sums them
    const TransportProblem& m = prepared.flux_column.unit.moving;
    double c = 0.0;
    if (m.c_initial != 0.0) c = m.c_initial * std::exp(-m.reaction_rate * t) * (1.0 - unit(Unit::flux_plain, x, t));
    double before = 0.0;
    for (const InletLevel& l : prepared.levels) {
      if (t <= l.time) break;
      if (l.level != before) c += m.c_inlet * (l.level - before) * unit(Unit::flux_decayed, x, t - l.time);
      before = l.level;
    }
    return c;
  }
  const double unit_x = x / prepared.model.length;
  double c = unit(Unit::held, unit_x, t);
  for (const InletLevel& step : prepared.steps) {
    if (t > step.time) c += step.level * unit(Unit::switched_on, unit_x, t - step.time);
  }
  return c;
}

double closed_route_concentration(const PreparedModel& prepared, double x, double t) {
  return closed_route_concentration(prepared, x, t, [&](Unit unit, double at, double time) {
    return unit_value(prepared, unit, at, time);
  });
}

// Whether two units are the same response: the exact solution's held inlet is the
// switched-on one where the inlet starts at 1 from t = 0 into a clean column.
Unit same_as(const PreparedModel& prepared, Unit unit) {
  const TransportProblem& held = prepared.held.problem;
  const TransportProblem& switched_on = prepared.switched_on.problem;
  const bool alike =
      !prepared.steps.empty() && held.c_inlet == switched_on.c_inlet && held.c_initial == switched_on.c_initial;
  return unit == Unit::held && alike ? Unit::switched_on : unit;
}

// A unit response asked for, and its place among all those asked for.
struct Request {
  Unit unit;
  double x;
  double t;
  std::size_t slot;
};
bool before(const Request& a, const Request& b) {
  if (a.unit != b.unit) return a.unit < b.unit;
  return a.x != b.x ? a.x < b.x : a.t < b.t;
}
bool same_response(const Request& a, const Request& b) { return a.unit == b.unit && a.x == b.x && a.t == b.t; }

// A curve by the closed routes, each distinct unit response evaluated once: the responses
// asked for are recorded, the distinct ones evaluated, and the sums formed again from them
// in the same order, so that every value is the one prepared_model_concentration gives. A
// pulse or history whose times lie on the sampling grid shares most of them. The n-th
// response of every observation (the held inlet, then each step) makes a run that is in
// order already where the observations are, so that the runs are merged, not sorted.
std::vector<double> closed_route_values(const PreparedModel& prepared, const std::vector<double>& x,
                                        const std::vector<double>& t) {
  if (prepared.route == ModelRoute::closed_forms && prepared.model.semi_infinite) {  // no units to share
    std::vector<double> c(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) c[i] = prepared_model_concentration(prepared, x[i], t[i]);
    return c;
  }
  std::vector<std::vector<Request>> runs;
  std::size_t count = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double time = t[i] - prepared.lag;
    if (!(time > 0.0)) continue;
    std::size_t n = 0;
    closed_route_concentration(prepared, x[i], time, [&](Unit unit, double at, double since) {
      if (runs.size() == n) runs.emplace_back().reserve(x.size());
      runs[n++].push_back({same_as(prepared, unit), at, since, count++});
      return 0.0;
    });
  }
  std::vector<Request> all, merged;
  all.reserve(count);
  merged.reserve(count);
  for (std::vector<Request>& run : runs) {
    if (!std::is_sorted(run.begin(), run.end(), before)) std::sort(run.begin(), run.end(), before);
    merged.clear();
    std::merge(all.begin(), all.end(), run.begin(), run.end(), std::back_inserter(merged), before);
    all.swap(merged);
  }
  // The flux column's units come in runs of one position, which share the series' shapes there.
  std::vector<double> units(count);
  FluxColumnPoint point;
  bool point_made = false;
  for (std::size_t j = 0; j < all.size(); ++j) {
    const Request& r = all[j];
    if (j > 0 && same_response(all[j - 1], r)) {
      units[r.slot] = units[all[j - 1].slot];
    } else if (r.unit == Unit::flux_plain || r.unit == Unit::flux_decayed) {
      if (!point_made || point.x != r.x) point = flux_column_point(prepared.flux_column, r.x);
      point_made = true;
      units[r.slot] = flux_column_point_response(prepared.flux_column, point, r.unit == Unit::flux_decayed, r.t);
    } else {
      units[r.slot] = unit_value(prepared, r.unit, r.x, r.t);
    }
  }
  std::vector<double> c(x.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double time = t[i] - prepared.lag;
    const auto recorded = [&](Unit, double, double) { return units[next++]; };
    c[i] = !(time > 0.0) ? prepared.initial : closed_route_concentration(prepared, x[i], time, recorded);
  }
  return c;
}
}  // namespace

double prepared_model_concentration(const PreparedModel& prepared, double x, double data_t) {
  const double t = data_t - prepared.lag;
  if (!(t > 0.0)) return prepared.initial;
  if (prepared.route == ModelRoute::laplace) return column_concentration(prepared.experiment, x, t);
  return closed_route_concentration(prepared, x, t);
}

std::vector<double> prepared_model_values(const PreparedModel& prepared, const std::vector<double>& x,
                                          const std::vector<double>& t) {
  if (prepared.route != ModelRoute::laplace) return closed_route_values(prepared, x, t);
  std::vector<double> c(x.size());
  // The observations of each position together, in their order.
  std::vector<std::size_t> order(x.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (!std::is_sorted(x.begin(), x.end()))  // data of one position, or in order, keep theirs
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });
  std::vector<double> times;
  for (std::size_t first = 0; first < order.size();) {
    std::size_t end = first;
    times.clear();
    while (end < order.size() && x[order[end]] == x[order[first]]) times.push_back(t[order[end++]] - prepared.lag);
    const std::vector<double> values = column_concentrations(prepared.experiment, x[order[first]], times);
    for (std::size_t j = first; j < end; ++j) c[order[j]] = values[j - first];
    first = end;
  }
  return c;
}

double model_concentration(const ColumnModel& model, const ModelParameters& p, double x, double t) {
  return prepared_model_concentration(prepare_model(model, p), x, t);
}

}  // namespace ade1d
