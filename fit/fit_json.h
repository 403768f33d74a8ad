// The results of a fit as one JSON object, for scripts. Its shape:
//   {"parameters": {"v": {"estimate": 2.44, "std_error": 0.0015, "t_value": 1660,
//                         "ci95": [2.434, 2.441], "ci95_profile": [2.434, 2.441],
//                         "fitted": true, "at_bound": false},
//                   "D": {...}, "k": {...}, "inlet": {...}, "initial": {...},
//                   "pulse": null, "lag": null, "R": null, "k2": null, "beta": null,
//                   "alpha": null},
//    "dimensionless": {"length": 30, "length_of": "column" (or "deepest_observation"),
//                      "P": {"estimate": 100.1, "std_error": 2.3, "fixed": false},
//                      "R": null, "beta": null, "omega": null, "mu1": {...}, "mu2": null},
//    "correlation": {"names": ["v", "D"], "matrix": [[1, -0.3], [-0.3, 1]]},
//    "n": 35, "ssq": 0.0017, "rmse": 0.007, "r2": 0.9998, "iterations": 9,
//    "converged": true, "stop_reason": "...", "identifiable": true,
//    "failure": "" (or why the fit is not to be trusted, as the report's last line),
//    "runs": [{"x": 11, "n": 35, "sign_changes": 4, "p": 0.0002}] (per curve; "t" for
//             a profile; the runs test of the residuals' signs, residual_runs.h),
//    "starts": {"tried": 12, "reached": 9, "other_minimum_ratio": 1.10 (null: none)},
//    "weighted": false,
//    "units": {"length": "cm", "time": "h", "concentration": null},
//    "model": {"kind": "equilibrium" (or "nonequilibrium"),
//              "inlet_type": "concentration" (or "flux"), "observed": "resident" (or "flux"),
//              "inlet": "step" (or "pulse", "history"),
//              "inlet_history": [{"time": 0, "level": 1}, {"time": 2, "level": 0}],
//              "k2_follows_k": null (nonequilibrium: true unless k2 was given or fitted),
//              "length": 1000, "semi_infinite": false, "depths": [11]}}
// A fixed parameter has "fitted": false and null errors; so has every parameter of a fit
// that is not identifiable, whose correlation matrix is null too. A parameter the model
// does not have is null: "pulse" for a step, "lag" and "R" when neither fitted nor given
// (R is there in the nonequilibrium model), "k2", "beta" and "alpha" in the equilibrium
// model; "k2" tied to k has k's estimate. "r2" is null when the concentrations are all
// equal. A parameter held at its bound (0; 1 for beta) has "at_bound": true and the
// one-sided interval as "ci95". "ci95_profile" is the profile-likelihood interval (an end
// not found null), null for a fit that failed. "weighted": the data had a column sd, and
// "ssq", "rmse" and "r2" are of (c - C) / sd; a unit not known is null.
// "dimensionless" holds P = v L / D, R, beta, omega = alpha L / v, mu1 = k L / v and
// mu2 = k2 L / v (dimensionless.h), L its "length"; each with its standard error by the
// delta method, 0 with "fixed": true when it depends on no fitted parameter, null when not
// known; a number the model does not have is null, as are R, beta, omega and mu2 like
// their parameters. "inlet_history" is the inlet's levels in effect, times the inlet
// value: a step is [{"time": 0, "level": 1}], a pulse of length T adds {"time": T,
// "level": 0}.
#pragma once
#include <string>

#include "fit/fit_report.h"

namespace ade1d {

// The object, indented, with a line end.
std::string fit_json_text(const FitReport& r);

}  // namespace ade1d
