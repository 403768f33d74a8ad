// What ade1d.fit returns: the data, the options and the results of one fit, kept together
// so that the report, the JSON and the parameter file are made as ade1d-fit makes them.
#pragma once
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "fit/fit_options.h"
#include "fit/fit_results.h"

namespace ade1d {

struct PythonFit {
  std::vector<std::string> arguments;  // ade1d-fit's for the keywords, without the data
  FitOptions options;
  Observations observations;
  FitResults results;                  // produced, not stopped
  std::string name;                    // the data's name in the report
};

// The fit of the data to the keywords' model, without the interpreter's lock and stopped by
// Ctrl-C (KeyboardInterrupt). ValueError: keywords, values or data refused, or a fit that
// produced no values (its reason).
PythonFit fit_arrays(const pybind11::handle& t, const pybind11::handle& c, const pybind11::handle& x,
                     const pybind11::handle& sd, const std::string& name, const pybind11::dict& keywords);

// 0 for a fit to trust, 1 otherwise: ade1d-fit's exit status for the same data.
int fit_status(const PythonFit& f);

// The report ade1d-fit writes on standard output, and its JSON.
std::string fit_report(const PythonFit& f);
std::string fit_json(const PythonFit& f);

// The input parameter file of ade1d for the fitted values, as --params-out writes it with
// --points points; ValueError with the program's message where it writes none.
std::string fit_parameter_file(const PythonFit& f, int points);

// Per fitted parameter, in the fit's order: name -> the value of each.
pybind11::dict per_parameter(const PythonFit& f, const std::vector<double>& values);
// name -> (low, high) for each fitted parameter; NaN where not known.
pybind11::dict intervals(const PythonFit& f, const std::vector<double>& low, const std::vector<double>& high);

// The values of every parameter the model has, fitted or fixed: name -> value.
pybind11::dict model_values(const PythonFit& f);
// The correlation matrix, p x p, NaN where the parameters are not identifiable.
pybind11::object correlation_matrix(const PythonFit& f);
// The sums and the iteration's end: n, degrees_of_freedom, ssq, rmse, r2, iterations,
// converged, stop_reason, identifiable, weighted.
pybind11::dict fit_statistics_dict(const PythonFit& f);
// The global stage: tried, reached, other_minimum_ratio (None: no other minimum).
pybind11::dict starts_dict(const PythonFit& f);

}  // namespace ade1d
