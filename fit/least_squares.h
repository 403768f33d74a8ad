// The fit: the fitted parameters by the trust-region Levenberg-Marquardt solver of the GNU
// Scientific Library, from starting values, with the Jacobian of the model at the end.
#pragma once
#include <atomic>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "fit/fit_setup.h"
#include "fit/observations.h"

namespace ade1d {

// The iteration has converged when the Gauss-Newton step could remove no more of the
// residuals than this many standard errors' worth (the relative offset of Bates and
// Watts, the gradient measured in the metric of J^T J, so in no parameter's units)...
constexpr double OFFSET_TOLERANCE = 1e-6;
// ...or, for data without noise, no more than this part of the concentration scale per
// observation: the rounding of the exact solution is about 1e-13 of it.
constexpr double ROUNDING_RESIDUAL = 1e-11;
// Where no step the trust region allows lowers the residuals any more, within this many:
// the Laplace-domain models' values, smooth in the parameters to about 1e-10 of the
// inlet, give forward differences that cannot place the minimum closer, and a thousandth
// of a standard error changes no reported figure.
constexpr double STALLED_OFFSET_TOLERANCE = 1e-3;
// An iteration that has not converged after this many steps stops and says so.
constexpr std::size_t MAX_ITERATIONS = 200;

// The stop reason of a fit ended by its setup's stop flag.
constexpr const char* STOPPED_REASON = "stopped before convergence";

// What the global stage (global_fit.h) found: how many local fits from different starts
// ended at the reported minimum, and the best other minimum, if any.
struct StartsSummary {
  std::size_t starts = 0;    // 0: the fit ran from one start alone
  std::size_t reached = 0;   // of them, those that ended at the reported values
  double other_ratio = NAN;  // the best other minimum's residual sum of squares over this one's; NaN: none
  // Where each start's short fit ended, and its residual sum of squares, of w (c - C) as
  // fit_statistics.h has it.
  std::vector<ModelParameters> ends;
  std::vector<double> end_ssq;
};

struct FitOutcome {
  bool produced = false;          // false: no values at all, error says why
  std::string error;
  ColumnModel model;
  ModelParameters values;         // the best values found
  std::vector<Parameter> fitted;  // in the order of fitted_parameters
  // Per fitted parameter: held at its lower bound 0 (v and k only), where the sum of
  // squares rises as the parameter leaves it.
  std::vector<bool> at_bound;
  std::size_t iterations = 0;
  std::size_t sweeps = 0;         // evaluations of the model at every observation
  bool converged = false;
  std::string stop_reason;        // why the iteration stopped, in words
  std::vector<double> model_c;    // the model at each observation
  // The concentration scale of the residuals: the largest measured magnitude, or the fixed
  // inlet or initial value where larger. Sums of squares are formed in its units.
  double residual_scale = 1.0;
  // dC/dp at each observation (row) for each fitted parameter (column), in the data's
  // units times the row's weight (residual_weights: 1/sd, or 1), row-major, by central
  // differences at the values (one-sided, of second order, at a bound).
  std::vector<double> jacobian;
  std::vector<double> parameter_scale;  // per fitted parameter, as parameter_scale gives it
  StartsSummary global;
  const std::atomic<bool>* stop = nullptr;  // the setup's, for the refits that follow (profiles)
};

// Fits the setup's fitted parameters to the observations, each residual times its weight
// (residual_weights: weighted least squares when the data have a column sd), from start
// (model_defined, and every fitted D and pulse above 0), in at most max_iterations steps. Needs more
// observations than fitted parameters. v and k are fitted in their own units, bounded
// below by 0: a step that would take one below is cut at 0, where it is held while the
// others converge and released if the sum of squares then falls as it rises again. D and
// pulse are fitted as their logarithms, the lag as the logarithm of its distance below
// lag_bound (a start at or above it is refused with the reason in error), the inlet and initial values as they are. Every
// finite-difference step is a fixed part of the parameter's scale.
// Without with_jacobian the outcome's jacobian is left empty (a short fit of the global
// stage needs none). offset_tolerance replaces OFFSET_TOLERANCE in the gradient test, for a
// refit whose sum of squares is wanted rather than its values (a profile's); with a looser
// one, a start that already passes the test is returned after no iteration.
FitOutcome fit_observations(const Observations& o, const FitSetup& s, const ModelParameters& start,
                            std::size_t max_iterations = MAX_ITERATIONS, bool with_jacobian = true,
                            double offset_tolerance = OFFSET_TOLERANCE);

// The scale of a parameter near values, for steps and for judging its effect: |value| for
// D and pulse; for the lag |value| but at least a hundredth of the last time; for v and k |value| but at least x_max / t_max * 1e-3 and 1 / t_max (so
// that a value at its bound has a scale); for the inlet and initial values at least the
// residual scale.
double parameter_scale(const Observations& o, const ModelParameters& values, Parameter p, double residual_scale);

// A fitted lag stays below the first time at which the data rise: the earliest time of an
// observation that differs from the setup's initial value by more than RISE_PART of the
// largest difference; INFINITY when none does. A lag there or above would hold the model
// at its initial value where the data have left it.
constexpr double RISE_PART = 0.1;
double lag_bound(const Observations& o, const FitSetup& s);

// The residual scale of the observations for fixed values (see FitOutcome).
double residual_scale_of(const Observations& o, const FitSetup& s);

// dC/dp for each fitted parameter at values, as fit_observations reports it.
std::vector<double> model_jacobian(const Observations& o, const FitSetup& s, const ModelParameters& values);

}  // namespace ade1d
