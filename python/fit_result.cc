/*
 * Runs a fit on Python's arrays and turns what it leaves into reports, dicts and arrays.
 * fit_arrays fills a PythonFit in a fixed order: keywords to arguments, arguments to options, then
 * the observations, which need the options, and last the fit. The other functions only read that
 * PythonFit, matching numbers to parameters by their index in outcome.fitted.
 */
#include "python/fit_result.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>

#include "fit/fit_json.h"
#include "fit/run_file.h"
#include "python/fit_data.h"
#include "python/fit_keywords.h"
#include "python/interruptible.h"

namespace py = pybind11;

namespace ade1d {

namespace {

// The keywords that name ade1d-fit's files have their counterparts on the result.
void refuse_file_keywords(const py::dict& keywords) {
  for (const char* key : {"json", "o", "params_out", "points"}) {
    if (keywords.contains(key)) {
      throw py::value_error(std::string(key) +
                            " is a file of ade1d-fit: the result gives it (to_json(), to_params_text(points=...))");
    }
  }
}

// An infinity becomes None as well as a NaN.
py::object number_or_none(double v) { return std::isfinite(v) ? py::object(py::float_(v)) : py::none(); }

}  // namespace

PythonFit fit_arrays(const py::handle& t, const py::handle& c, const py::handle& x, const py::handle& sd,
                     const std::string& name, const py::dict& keywords) {
  refuse_file_keywords(keywords);
  if (keywords.contains("x")) throw py::value_error("x is the data's positions: give it as fit(t, c, x=...)");
  PythonFit f;
  f.name = name;
  f.arguments = keyword_arguments(keywords);
  // A single position travels as an option, x=30 as --x 30, so the parser checks it and
  // observations_from_arrays finds it in the options. Kept in f.arguments, it is there again when
  // fit_parameter_file parses them.
  if (position_is_option(x) && !x.is_none()) {
    f.arguments.push_back("--x");
    f.arguments.push_back(keyword_arguments(py::dict(py::arg("x") = x))[1]);
  }
  f.options = parsed_fit_options(f.arguments);
  f.observations = observations_from_arrays(t, c, x, sd, f.options);
  // The stop pointer is set on this copy, so f.options.setup never points at a flag that is gone.
  FitSetup setup = f.options.setup;
  run_interruptibly([&](const std::atomic<bool>& stop) {
    setup.stop = &stop;
    f.results = fit_results(f.observations, setup);
  });
  f.results.outcome.stop = nullptr;  // the flag lived only as long as the fit
  // Only a fit without values throws. One that has values but also trouble is returned, with
  // status 1.
  if (!f.results.outcome.produced) throw py::value_error(f.results.outcome.error);
  return f;
}

int fit_status(const PythonFit& f) { return f.results.trouble.empty() ? 0 : 1; }

std::string fit_report(const PythonFit& f) {
  return fit_report_text(report_of(f.results, f.name, f.observations, f.options.setup), f.options.table);
}

std::string fit_json(const PythonFit& f) {
  return fit_json_text(report_of(f.results, f.name, f.observations, f.options.setup));
}

// The fit's arguments are parsed again with three more, so that points meets the parser's own
// checks. RUN.in only fills the option's place: the text is returned and no file is written here.
std::string fit_parameter_file(const PythonFit& f, int points) {
  std::vector<std::string> arguments = f.arguments;
  for (const char* a : {"--params-out", "RUN.in", "--points"}) arguments.push_back(a);
  arguments.push_back(std::to_string(points));
  const FitOptions o = parsed_fit_options(arguments);
  if (const std::string no_run = run_file_refusal(o.setup); !no_run.empty()) throw py::value_error("--params-out: " + no_run);
  if (fit_status(f) != 0) throw py::value_error("no parameter file: the fit failed: " + f.results.trouble);
  const Observations& obs = f.observations;
  // Neither vector can be empty, since observations_from_arrays refuses zero rows. Times up to 12
  // at positions 10 and 30 give a finish of 12 and a deepest of 30.
  const double finish = *std::max_element(obs.t.begin(), obs.t.end());
  const double deepest = *std::max_element(obs.x.begin(), obs.x.end());
  std::string text;
  const Diagnostic fault = run_parameter_file({o.setup.model, f.results.outcome.values, finish, o.points, deepest}, text);
  if (failed(fault)) throw py::value_error(fault.message);
  return text;
}

// A vector shorter than the fitted list, even an empty one, gives NaN for the names it does not
// reach.
py::dict per_parameter(const PythonFit& f, const std::vector<double>& values) {
  py::dict d;
  const std::vector<Parameter>& fitted = f.results.outcome.fitted;
  for (std::size_t j = 0; j < fitted.size(); ++j) {
    d[py::str(std::string(parameter_name(fitted[j])))] = j < values.size() ? values[j] : NAN;
  }
  return d;
}

py::dict intervals(const PythonFit& f, const std::vector<double>& low, const std::vector<double>& high) {
  py::dict d;
  const std::vector<Parameter>& fitted = f.results.outcome.fitted;
  for (std::size_t j = 0; j < fitted.size(); ++j) {
    d[py::str(std::string(parameter_name(fitted[j])))] =
        py::make_tuple(j < low.size() ? low[j] : NAN, j < high.size() ? high[j] : NAN);
  }
  return d;
}

py::dict model_values(const PythonFit& f) {
  py::dict d;
  const FitOutcome& o = f.results.outcome;
  for (const Parameter p : ALL_PARAMETERS) {
    if (!in_model(f.options.setup, p)) continue;
    // k2 may be tied to k, so its value comes from second_rate and not straight from the stored
    // values.
    d[py::str(std::string(parameter_name(p)))] = p == Parameter::k2 ? second_rate(o.model, o.values) : value_of(o.values, p);
  }
  return d;
}

py::object correlation_matrix(const PythonFit& f) {
  const std::size_t p = f.results.outcome.fitted.size();
  const std::vector<double>& r = f.results.statistics.correlation;
  py::array_t<double> m({p, p});
  // r is flat, row by row: with two parameters r[1] is row 0, column 1. An empty r fills the
  // matrix with NaN, so its shape stays p by p.
  for (std::size_t i = 0; i < p * p; ++i) m.mutable_data()[i] = r.empty() ? NAN : r[i];
  return m;
}

py::dict fit_statistics_dict(const PythonFit& f) {
  const FitStatistics& s = f.results.statistics;
  const FitOutcome& o = f.results.outcome;
  py::dict d;
  d["n"] = s.n;
  d["degrees_of_freedom"] = s.degrees_of_freedom;
  d["ssq"] = s.ssq;
  d["rmse"] = s.rmse;
  d["r2"] = number_or_none(s.r2);
  d["iterations"] = o.iterations;
  d["converged"] = o.converged;
  d["stop_reason"] = o.stop_reason;
  d["identifiable"] = s.identifiable;
  // sd is filled only when the caller gave one, so its being empty marks an unweighted fit.
  d["weighted"] = !f.observations.sd.empty();
  return d;
}

py::dict starts_dict(const PythonFit& f) {
  const StartsSummary& g = f.results.outcome.global;
  py::dict d;
  d["tried"] = g.starts;
  d["reached"] = g.reached;
  d["other_minimum_ratio"] = number_or_none(g.other_ratio);
  return d;
}

}  // namespace ade1d
