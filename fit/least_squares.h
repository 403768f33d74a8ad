// The fit: the fitted parameters by the trust-region Levenberg-Marquardt solver of the GNU
// Scientific Library, from starting values, with the Jacobian of the model at the end.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "fit/fit_setup.h"
#include "fit/observations.h"

namespace ade1d {

// The iteration stops when a step changes no parameter by more than this part of its
// value (or, for the inlet and initial values, of the largest measured concentration).
constexpr double STEP_TOLERANCE = 1e-10;
// Or when the values are within this many standard errors of the least-squares values,
// by the relative offset of the residuals.
constexpr double OFFSET_TOLERANCE = 1e-6;
// An iteration that has not converged after this many steps stops and says so.
constexpr std::size_t MAX_ITERATIONS = 200;

struct FitOutcome {
  bool produced = false;          // false: no values at all, error says why
  std::string error;
  ModelParameters values;         // the best values found
  std::vector<Parameter> fitted;  // in the order of fitted_parameters
  std::size_t iterations = 0;
  std::size_t sweeps = 0;         // evaluations of the model at every observation
  bool converged = false;
  std::string stop_reason;        // why the iteration stopped, in words
  std::vector<double> model_c;    // the model at each observation
  // dC/dp at each observation (row) for each fitted parameter (column), in the data's
  // units times the row's weight (residual_weights: 1/sd, or 1), row-major, by central
  // differences at the values.
  std::vector<double> jacobian;
};

// Fits the setup's fitted parameters to the observations, each residual times its weight
// (residual_weights: weighted least squares when the data have a column sd), from start (model_defined, and
// every fitted v, D, k, pulse above 0), in at most max_iterations steps. Needs more
// observations than fitted parameters.
FitOutcome fit_observations(const Observations& o, const FitSetup& s, const ModelParameters& start,
                            std::size_t max_iterations = MAX_ITERATIONS);

// dC/dp for each fitted parameter at values, as fit_observations reports it.
std::vector<double> model_jacobian(const Observations& o, const FitSetup& s, const ModelParameters& values);

}  // namespace ade1d
