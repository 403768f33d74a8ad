// The model that is fitted, in the data's own units: dC/dt = D d2C/dx2 - v dC/dx - k C on
// 0 <= x <= L with C(x, 0) = initial, C(0, t) = inlet and a zero gradient at the outlet
// x = L, or on x >= 0 without an outlet; the inlet held for ever (a step) or for a time
// `pulse` and then set to 0. The observations may lag the model: the data's time t is the
// model's time t - lag (a clock started `lag` before the injection when lag > 0), the
// column at its initial value while t - lag <= 0. Every evaluation of the exact solution for a fit goes through
// a model prepared once for its parameter set.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

#include "exact/exact_solution.h"

namespace ade1d {

struct ColumnModel {
  double length = 1.0;         // L, in the unit of the positions
  bool semi_infinite = false;  // no outlet: L only scales the problem
  bool pulse = false;          // the inlet is held for a time, then 0
};

// The parameters, named as the options that set them. Units: those of the data, with
// length L and time T: v in L/T, D in L^2/T, k in 1/T, pulse and lag in T, the concentrations
// in the unit of the measured values.
struct ModelParameters {
  double v = 0.0;
  double D = 0.0;
  double k = 0.0;
  double inlet = 1.0;
  double initial = 0.0;
  double pulse = 0.0;  // used only when ColumnModel::pulse
  double lag = 0.0;    // the data's time less the model's
};

enum class Parameter { v, D, k, inlet, initial, pulse, lag };
constexpr std::size_t PARAMETER_COUNT = 7;
constexpr std::array<Parameter, PARAMETER_COUNT> ALL_PARAMETERS = {
    Parameter::v,       Parameter::D,     Parameter::k,  Parameter::inlet,
    Parameter::initial, Parameter::pulse, Parameter::lag};

// "v", "D", "k", "inlet", "initial", "pulse", "lag".
std::string_view parameter_name(Parameter p);
// The unit of a parameter in terms of the data's length L, time T and concentration C:
// "L/T", "L^2/T", "1/T", "C", "C", "T", "T".
std::string_view parameter_unit(Parameter p);

double value_of(const ModelParameters& values, Parameter p);
double& value_of(ModelParameters& values, Parameter p);

// True when the model can be evaluated: v >= 0, D > 0, k >= 0, pulse > 0 for a pulse,
// everything finite, length > 0.
bool model_defined(const ColumnModel& model, const ModelParameters& values);

// The exact solutions of one parameter set on the unit column, prepared for evaluation at
// many (x, t): the inlet held, and for a pulse the same inlet switched on at its end.
struct PreparedModel {
  ColumnModel model;
  double pulse = 0.0;
  double lag = 0.0;
  double initial = 0.0;
  PreparedSolution held;
  PreparedSolution switched_on;
};
PreparedModel prepare_model(const ColumnModel& model, const ModelParameters& values);  // needs model_defined

// C(x, t) for 0 <= x (<= L on a finite column) and t >= 0 in the data's time: the initial
// value while t - lag <= 0.
double prepared_model_concentration(const PreparedModel& prepared, double x, double t);
// The same for a single (x, t); needs model_defined.
double model_concentration(const ColumnModel& model, const ModelParameters& values, double x, double t);

}  // namespace ade1d
