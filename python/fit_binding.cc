// ade1d.fit, its result FitResult, and ade1d.model.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "python/bindings.h"
#include "python/fit_keywords.h"
#include "python/fit_result.h"
#include "python/model_grid.h"

namespace py = pybind11;

namespace ade1d {

namespace {

// The raw string keeps the quoted examples free of escapes. The keywords it lists are passed on as
// text by keyword_arguments, so the option parser decides which are accepted, not this list.
constexpr const char* FIT_DOC = R"(Fits the transport model to measured concentrations, as ade1d-fit does.

t, c: the observations' times and concentrations (lists, NumPy arrays, pandas columns).
x: their positions: one per observation, or a single position for all, or None for the
  outlet of a column of the given length.
sd: the standard deviation of each concentration (a weighted fit), or None.
name: how the report names the data.
keywords: ade1d-fit's options by their names, '-' written '_' (inlet_type, inlet_history,
  semi_infinite, conc_unit): fit=["v", "D", "R"], model="nonequilibrium", R=2.5,
  inlet_history=[(0, 1), (5, 0)], units="cm,h", length=30, semi_infinite=True, table=True.
  A value given for a fitted parameter is where its fit starts; for one not fitted it is
  its value.

Raises ValueError with ade1d-fit's message for a keyword, a value or data it refuses (a row
is named by its array and index: "t[3]: the time -1 is below 0"), and where the fit
produced no values; KeyboardInterrupt on Ctrl-C. The fit runs without the interpreter's
lock, so threads run fits in parallel.)";

// model_setup reads these keywords and refuses fit, as nothing is fitted here; the parameters'
// values are checked before x and t are read.
constexpr const char* MODEL_DOC = R"(The concentration of ade1d-fit's model at x and t, broadcast together.

The model's options and the parameters' values by ade1d-fit's option names, as for
ade1d.fit: v, D, k, R, inlet, initial, pulse, lag, k2, beta, alpha, model, inlet_type,
observed, inlet_history, length, semi_infinite. Returns an array of the broadcast shape (a
float for two single values). ValueError with the program's message for a value it
refuses, or for a position outside the column ("x[2]: the position 31 lies beyond the
outlet at 30").)";

}  // namespace

// The class is registered before the functions, so that pybind11 already knows the type fit
// returns when it writes that function's signature. The getters build a new list, dict or array at
// each access: a caller who changes one leaves the fit as it was.
void add_fit_binding(py::module_& m) {
  // No constructor is bound, so calling FitResult() in Python raises TypeError and a result comes
  // from fit, which throws unless values were produced.
  py::class_<PythonFit>(m, "FitResult", "The result of ade1d.fit: estimates, errors, intervals, statistics, report.")
      .def_property_readonly("names", [](const PythonFit& f) {
            // This order is the one per_parameter, intervals and correlation_matrix index by, so
            // name i belongs to row and column i of the matrix.
            std::vector<std::string> names;
            for (const Parameter p : f.results.outcome.fitted) names.emplace_back(parameter_name(p));
            return names;
          }, "The fitted parameters' names, in the order of the correlation matrix.")
      .def_property_readonly("estimates", [](const PythonFit& f) {
            // outcome.values also holds parameters that were not fitted; only the fitted ones are
            // picked, in the order of outcome.fitted, because per_parameter pairs names and
            // numbers by index alone.
            std::vector<double> v;
            for (const Parameter p : f.results.outcome.fitted) v.push_back(value_of(f.results.outcome.values, p));
            return per_parameter(f, v);
          }, "name -> estimate, for each fitted parameter.")
      .def_property_readonly("values", &model_values,
                             "name -> value of every parameter of the model, fitted or fixed (k2 tied to k is k).")
      .def_property_readonly("std_errors", [](const PythonFit& f) { return per_parameter(f, f.results.statistics.std_error); },
                             "name -> standard error (NaN where the parameters are not identifiable).")
      .def_property_readonly("t_values", [](const PythonFit& f) { return per_parameter(f, f.results.statistics.t_value); },
                             "name -> estimate over its standard error.")
      .def_property_readonly("wald_intervals", [](const PythonFit& f) {
            // Both vectors are matched to the fitted parameters by index; where one is shorter,
            // intervals fills that end with NaN instead of reading past it.
            return intervals(f, f.results.statistics.ci_low, f.results.statistics.ci_high);
          }, "name -> (low, high), the 95 % confidence interval from the standard error.")
      .def_property_readonly("profile_intervals", [](const PythonFit& f) {
            // The profile holds one pair per entry while intervals wants two parallel vectors, so
            // the pairs are split in their order. An empty profile leaves both empty, and every
            // parameter then gets (NaN, NaN).
            std::vector<double> low, high;
            for (const ProfileInterval& p : f.results.statistics.profile) {
              low.push_back(p.low);
              high.push_back(p.high);
            }
            return intervals(f, low, high);
          }, "name -> (low, high), the 95 % profile-likelihood interval; NaN for an end not found or a failed fit.")
      .def_property_readonly("correlation", &correlation_matrix,
                             "The correlation matrix of the estimates, in the order of names (NaN: not identifiable).")
      .def_property_readonly("statistics", &fit_statistics_dict,
                             "n, degrees_of_freedom, ssq, rmse, r2 (None: the c all equal), iterations, converged, "
                             "stop_reason, identifiable, weighted.")
      .def_property_readonly("starts", &starts_dict,
                             "The global stage: tried, reached (the starts that ended at the estimates), "
                             "other_minimum_ratio (None: no other minimum).")
      .def_property_readonly("status", &fit_status, "0 for a fit to trust, 1 otherwise: ade1d-fit's exit status.")
      .def_property_readonly("trouble", [](const PythonFit& f) { return f.results.trouble; },
                             "Why the fit is not to be trusted, with what to try (ade1d-fit's last message); '' for status 0.")
      .def_property_readonly("report", &fit_report, "The report as ade1d-fit prints it.")
      .def_property_readonly("fitted_values", [](const PythonFit& f) {
            // Without a base object pybind11 copies the numbers into the new array, so it stays
            // valid after the FitResult is gone.
            return py::array_t<double>(static_cast<py::ssize_t>(f.results.outcome.model_c.size()), f.results.outcome.model_c.data());
          }, "The fitted model at each observation.")
      .def("to_json", &fit_json, "The JSON object ade1d-fit's --json writes.")
      .def("to_params_text", &fit_parameter_file, py::arg("points") = DEFAULT_RUN_POINTS,
           "The input parameter file of ade1d for the fitted values, as ade1d-fit's --params-out writes it "
           "(--points: points). ValueError where the program writes none.")
      .def("predict", [](const PythonFit& f, const py::object& t, const py::object& x) {
            // With x left out, the position comes from the data, and only if they share one:
            // observations all at 30 give 30.0, while data at 10 and 20 count two positions and
            // raise ValueError.
            py::object at = x;
            if (at.is_none()) {
              const std::vector<double> positions = distinct_positions(f.observations);
              if (positions.size() != 1) throw py::value_error("the data lie at several positions: give x");
              at = py::float_(positions.front());
            }
            // model_on_grid takes the position first and the time second, the reverse of predict's
            // own order. Both are Python objects, so the compiler would not notice a swap.
            return model_on_grid(f.results.outcome.model, f.results.outcome.values, at, t);
          }, py::arg("t"), py::arg("x") = py::none(),
          "The fitted model at t and x broadcast together, as ade1d.model gives it; x None: the data's one position.")
      .def("__repr__", [](const PythonFit& f) {
            // Python's own repr of a float gives the shortest text that reads back to the same
            // value, where std::to_string would cut to six decimals: "<FitResult v=1.2 D=0.5
            // status=0>".
            std::string s = "<FitResult";
            for (const Parameter p : f.results.outcome.fitted) {
              s += " " + std::string(parameter_name(p)) + "=" + py::repr(py::float_(value_of(f.results.outcome.values, p))).cast<std::string>();
            }
            return s + " status=" + std::to_string(fit_status(f)) + ">";
          });
  // Only t and c can be given by position. x, sd and name are bound by name here and so stay out
  // of keywords, whose entries all become options of the command line: fit(t, c, x=30, R=2.5)
  // leaves just R there.
  m.def("fit", [](const py::object& t, const py::object& c, const py::object& x, const py::object& sd, const std::string& name,
                  const py::kwargs& keywords) { return fit_arrays(t, c, x, sd, name, keywords); },
        py::arg("t"), py::arg("c"), py::kw_only(), py::arg("x") = py::none(), py::arg("sd") = py::none(),
        py::arg("name") = "data", FIT_DOC);
  // x comes before t here, as in model_on_grid but unlike fit and predict, which start with t.
  m.def("model", [](const py::object& x, const py::object& t, const py::kwargs& keywords) {
          // The setup is built anew at each call, so no values carry over from one call to the
          // next.
          const FitSetup s = model_setup(keywords);
          return model_on_grid(s.model, s.values, x, t);
        }, py::arg("x"), py::arg("t"), MODEL_DOC);
}

}  // namespace ade1d
