// The models that are fitted, in the data's own units, c1 the observed concentration:
//   equilibrium      R dc/dt = D d2c/dx2 - v dc/dx - k c
//   nonequilibrium   beta R dc1/dt = D d2c1/dx2 - v dc1/dx - alpha (c1 - c2) - k c1
//                    (1 - beta) R dc2/dt = alpha (c1 - c2) - k2 c2
// (two-region, mobile-immobile: beta the mobile part of the water's capacity, c2 the immobile
// water's concentration; or two-site: beta the part of the capacity at equilibrium sites, c2
// the kinetic sites' concentration over their sorption constant) on 0 <= x <= L with
// dc1/dx = 0 at the outlet x = L, or on x >= 0 without an outlet. Initially c1 = c2 = initial.
// The inlet at x = 0 is a concentration (first type, c1 = c_in(t)) or a flux (third type,
// v c_in(t) = v c1 - D dc1/dx); the observed concentration is resident (c1) or flux-averaged
// (c1 - (D / v) dc1/dx). c_in(t) is the inlet value held from t = 0 (a step), for a time
// `pulse` and then 0, or times the levels of an inlet history. beta = 1 is the equilibrium
// model: the second region has no capacity, and alpha and k2 are set aside. The observations
// may lag the model: the data's time t is the model's time t - lag (a clock started `lag`
// before the injection when lag > 0), the column at its initial value while t - lag <= 0.
//
// Every evaluation for a fit goes through a model prepared once for its parameter set: the
// exact solution of exact/exact_solution.h for a concentration inlet observed as resident at
// equilibrium (R a slower clock: v / R, D / R, k / R), the closed forms of
// exact/equilibrium_forms.h for the other equilibrium models of the semi-infinite column and
// of exact/finite_flux_form.h for those of the finite column, and the Laplace-domain model
// of exact/laplace_model.h for the nonequilibrium model.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "exact/column_conditions.h"
#include "exact/equilibrium_forms.h"
#include "exact/exact_solution.h"
#include "exact/finite_flux_form.h"
#include "exact/laplace_model.h"

namespace ade1d {

struct ColumnModel {
  double length = 1.0;         // L, in the unit of the positions
  bool semi_infinite = false;  // no outlet: L only scales the problem
  bool pulse = false;          // the inlet is held for the parameter `pulse`, then 0
  TransportModel kind = TransportModel::equilibrium;
  InletType inlet_type = InletType::concentration;
  ObservedConcentration observed = ObservedConcentration::resident;
  // From time T_i the inlet is L_i times the inlet value, 0 before the first; empty: the
  // inlet held from t = 0 (a step), or for the pulse.
  std::vector<InletLevel> history = {};
  bool k2_follows_k = true;  // k2 is k, unless given or fitted
};

// The parameters, named as the options that set them. Units: those of the data, with
// length L and time T: v in L/T, D in L^2/T, k, k2 and alpha in 1/T, pulse and lag in T, R
// and beta without, the concentrations in the unit of the measured values.
struct ModelParameters {
  double v = 0.0;
  double D = 0.0;
  double k = 0.0;
  double inlet = 1.0;
  double initial = 0.0;
  double pulse = 0.0;  // used only when ColumnModel::pulse
  double lag = 0.0;    // the data's time less the model's
  double R = 1.0;      // the retardation factor
  double k2 = 0.0;     // the second region's rate; k where ColumnModel::k2_follows_k
  double beta = 1.0;   // the first region's part of the capacity
  double alpha = 0.0;  // the rate of exchange between the regions
};

enum class Parameter { v, D, k, inlet, initial, pulse, lag, R, k2, beta, alpha };
constexpr std::size_t PARAMETER_COUNT = 11;
constexpr std::array<Parameter, PARAMETER_COUNT> ALL_PARAMETERS = {
    Parameter::v,   Parameter::D, Parameter::k,  Parameter::inlet, Parameter::initial, Parameter::pulse,
    Parameter::lag, Parameter::R, Parameter::k2, Parameter::beta,  Parameter::alpha};

// "v", "D", "k", "inlet", "initial", "pulse", "lag", "R", "k2", "beta", "alpha".
std::string_view parameter_name(Parameter p);
// The unit of a parameter in terms of the data's length L, time T and concentration C:
// "L/T", "L^2/T", "1/T", "C", "C", "T", "T", "1", "1/T", "1", "1/T" ("1": none).
std::string_view parameter_unit(Parameter p);

double value_of(const ModelParameters& values, Parameter p);
double& value_of(ModelParameters& values, Parameter p);

// The second region's rate in effect: k where the model ties k2 to it.
double second_rate(const ColumnModel& model, const ModelParameters& values);

// Whether the model is solved as the equilibrium model: asked for, or beta = 1.
bool at_equilibrium(const ColumnModel& model, const ModelParameters& values);

// True when the model needs a flow, v > 0: a flux inlet, flux-averaged observations and the
// nonequilibrium model are defined only with water moving.
bool needs_flow(const ColumnModel& model);

// True when the model can be evaluated: everything finite, length > 0, D > 0, R > 0,
// k >= 0, v >= 0 (v > 0 where needs_flow), pulse > 0 for a pulse; for the nonequilibrium
// model 0 < beta <= 1, alpha >= 0, k2 >= 0; the history's times 0 or above and increasing.
bool model_defined(const ColumnModel& model, const ModelParameters& values);

// The inlet's levels: the history, the pulse {0: 1, pulse: 0}, or the step {0: 1}.
std::vector<InletLevel> inlet_levels(const ColumnModel& model, const ModelParameters& values);

// The model and values as the Laplace-domain model of exact/laplace_model.h states them
// (the equilibrium model where at_equilibrium).
ColumnExperiment column_experiment(const ColumnModel& model, const ModelParameters& values);

// One parameter set prepared for evaluation at many (x, t). The inlet's history as steps:
// from step_time[i] the inlet changes by step_level[i] times the inlet value.
enum class ModelRoute { exact_solution, closed_forms, laplace };
struct PreparedModel {
  ColumnModel model;
  ModelRoute route = ModelRoute::exact_solution;
  double lag = 0.0;
  double initial = 0.0;
  std::vector<InletLevel> steps;  // level: the change at time
  // exact_solution: the first step with the initial value on the unit column, and the unit
  // inlet switched on into a clean column for the later steps. The finite column's closed
  // forms give way to them where outlet_exact, at the outlet: with a concentration inlet its
  // flux-averaged concentration is the resident one there (dc/dx = 0).
  PreparedSolution held;
  PreparedSolution switched_on;
  PreparedEquilibrium closed;            // closed_forms, semi-infinite
  PreparedFluxColumn flux_column;        // closed_forms, finite
  std::vector<InletLevel> levels;        // closed_forms: the history of levels
  bool outlet_exact = false;             // closed_forms
  PreparedColumnExperiment experiment;   // laplace
};
PreparedModel prepare_model(const ColumnModel& model, const ModelParameters& values);  // needs model_defined
// The route prepare_model takes for the values.
ModelRoute model_route(const ColumnModel& model, const ModelParameters& values);

// C(x, t) for 0 <= x (<= L on a finite column) and t in the data's time: the initial value
// while t - lag <= 0.
double prepared_model_concentration(const PreparedModel& prepared, double x, double t);
// The same at each (x[i], t[i]), the values of prepared_model_concentration to the bit on the
// closed routes: the Laplace route inverts the times of each position together, so a curve
// costs little more than one value; the closed routes evaluate each unit response once for
// all the observations that ask for it at the same position and time since its step (a
// pulse or history whose times lie on the sampling grid shares most of them).
std::vector<double> prepared_model_values(const PreparedModel& prepared, const std::vector<double>& x,
                                          const std::vector<double>& t);
// The same for a single (x, t); needs model_defined.
double model_concentration(const ColumnModel& model, const ModelParameters& values, double x, double t);

}  // namespace ade1d
