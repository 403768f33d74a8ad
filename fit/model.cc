#include "fit/model.h"

#include <cmath>

namespace ade1d {

std::string_view parameter_name(Parameter p) {
  static constexpr std::array<std::string_view, PARAMETER_COUNT> names = {"v", "D", "k", "inlet", "initial", "pulse", "lag"};
  return names[static_cast<std::size_t>(p)];
}

std::string_view parameter_unit(Parameter p) {
  static constexpr std::array<std::string_view, PARAMETER_COUNT> units = {"L/T", "L^2/T", "1/T", "C", "C", "T", "T"};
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

bool model_defined(const ColumnModel& model, const ModelParameters& p) {
  const bool finite = std::isfinite(p.v) && std::isfinite(p.D) && std::isfinite(p.k) && std::isfinite(p.inlet) &&
                      std::isfinite(p.initial) && std::isfinite(p.lag) && std::isfinite(model.length);
  const bool pulse_ok = !model.pulse || (std::isfinite(p.pulse) && p.pulse > 0.0);
  return finite && pulse_ok && model.length > 0.0 && p.v >= 0.0 && p.D > 0.0 && p.k >= 0.0;
}

PreparedModel prepare_model(const ColumnModel& model, const ModelParameters& p) {
  // The exact solution is for the unit column: positions as x / L, v / L and D / L^2 keep
  // the Peclet number v L / D and the travel time L / v; time and k are unchanged.
  const double length = model.length;
  const TransportProblem held{p.inlet, p.initial, p.v / length, p.D / (length * length), p.k};
  PreparedModel prepared{model, p.pulse, p.lag, p.initial, prepare_solution(held), {}};
  if (model.pulse) {
    prepared.switched_on = prepare_solution({p.inlet, 0.0, held.velocity, held.dispersion, held.reaction_rate});
  }
  return prepared;
}

namespace {
double on_unit_column(const PreparedModel& prepared, const PreparedSolution& solution, double x, double t) {
  return prepared.model.semi_infinite ? prepared_semi_infinite_concentration(solution, x, t)
                                      : prepared_concentration(solution, x, t);
}
}  // namespace

double prepared_model_concentration(const PreparedModel& prepared, double x, double data_t) {
  const double t = data_t - prepared.lag;
  if (!(t > 0.0)) return prepared.initial;
  const double unit_x = x / prepared.model.length;
  double c = on_unit_column(prepared, prepared.held, unit_x, t);
  // The problem is linear in the inlet and initial values, so the inlet set to 0 at the
  // end of the pulse is the held inlet less the same inlet switched on at that time.
  if (prepared.model.pulse && t > prepared.pulse) c -= on_unit_column(prepared, prepared.switched_on, unit_x, t - prepared.pulse);
  return c;
}

double model_concentration(const ColumnModel& model, const ModelParameters& p, double x, double t) {
  return prepared_model_concentration(prepare_model(model, p), x, t);
}

}  // namespace ade1d
