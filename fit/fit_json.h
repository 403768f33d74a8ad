// The results of a fit as one JSON object, for scripts. Its shape:
//   {"parameters": {"v": {"estimate": 2.44, "std_error": 0.0015, "t_value": 1660,
//                         "ci95": [2.434, 2.441], "ci95_profile": [2.434, 2.441],
//                         "fitted": true, "at_bound": false},
//                   "D": {...}, "k": {...}, "inlet": {...}, "initial": {...},
//                   "pulse": null, "lag": null},
//    "correlation": {"names": ["v", "D"], "matrix": [[1, -0.3], [-0.3, 1]]},
//    "n": 35, "ssq": 0.0017, "rmse": 0.007, "r2": 0.9998, "iterations": 9,
//    "converged": true, "stop_reason": "...", "identifiable": true, "weighted": false,
//    "failure": "" (or why the fit is not to be trusted, as the report's last line),
//    "runs": [{"x": 11, "n": 35, "sign_changes": 4, "p": 0.0002}] (per curve; "t" for
//             a profile; the runs test of the residuals' signs, residual_runs.h),
//    "starts": {"tried": 12, "reached": 9, "other_minimum_ratio": 1.10 (null: none)},
//    "units": {"length": "cm", "time": "h", "concentration": null},
//    "model": {"length": 1000, "semi_infinite": false, "depths": [11]}}
// A fixed parameter has "fitted": false and null errors; so has every parameter of a fit
// that is not identifiable, whose correlation matrix is null too. "pulse" is null for a
// step, "lag" when it is neither fitted nor given; "r2" is null when the concentrations are all equal. A parameter held at its bound
// 0 has "at_bound": true and the one-sided interval [0, t(0.95) s.e.] as "ci95".
// "ci95_profile" is the profile-likelihood interval (an end not found null), null for a
// fit that failed. "weighted": the data had a column sd, and "ssq", "rmse" and "r2" are
// of (c - C) / sd; a unit not known is null.
#pragma once
#include <string>

#include "fit/fit_report.h"

namespace ade1d {

// The object, indented, with a line end.
std::string fit_json_text(const FitReport& r);

}  // namespace ade1d
