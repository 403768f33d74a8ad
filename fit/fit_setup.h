// What a fit is asked to do: the model, which of its parameters are fitted, and the values
// the command line gave them (starting values of the fitted, values of the fixed).
#pragma once
#include <array>
#include <atomic>
#include <vector>

#include "fit/model.h"

namespace ade1d {

struct FitSetup {
  ColumnModel model;
  ModelParameters values;  // as given; inlet 1 and initial 0 unless given
  std::array<bool, PARAMETER_COUNT> fitted{};
  std::array<bool, PARAMETER_COUNT> given{};
  // When set and true, the fit ends at its next step with an outcome that says it was
  // stopped (STOPPED_REASON); someone waiting for it has given up.
  const std::atomic<bool>* stop = nullptr;
};

inline bool stopped(const FitSetup& s) { return s.stop != nullptr && s.stop->load(); }

inline bool is_fitted(const FitSetup& s, Parameter p) { return s.fitted[static_cast<std::size_t>(p)]; }
inline bool is_given(const FitSetup& s, Parameter p) { return s.given[static_cast<std::size_t>(p)]; }

// Whether the model has the parameter at all: the pulse only for a pulse, the lag and R
// only when fitted or given (R also in the nonequilibrium model), beta, alpha and k2 only
// in the nonequilibrium model; the others always.
inline bool in_model(const FitSetup& s, Parameter p) {
  const bool two_regions = s.model.kind == TransportModel::nonequilibrium;
  switch (p) {
    case Parameter::pulse: return s.model.pulse;
    case Parameter::lag: return is_fitted(s, p) || is_given(s, p);
    case Parameter::R: return two_regions || is_fitted(s, p) || is_given(s, p);
    case Parameter::k2:
    case Parameter::beta:
    case Parameter::alpha: return two_regions;
    default: return true;
  }
}

// The fitted parameters in the order of ALL_PARAMETERS.
inline std::vector<Parameter> fitted_parameters(const FitSetup& s) {
  std::vector<Parameter> list;
  for (const Parameter p : ALL_PARAMETERS) {
    if (is_fitted(s, p)) list.push_back(p);
  }
  return list;
}

}  // namespace ade1d
