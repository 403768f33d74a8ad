/*
 * Turns a fit report into indented JSON text. fit_json_text assembles the document, and each
 * helper returns one subtree built from the report's setup, outcome, statistics or observations.
 * All four must be set, because they are dereferenced without a test. A result that is not
 * available keeps its key with a null value, so a reader can tell it from a misspelt name.
 */
#include "fit/fit_json.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "fit/dimensionless.h"

namespace ade1d {

namespace {

// Keys in the order written, as the shape above shows them.
using json = nlohmann::ordered_json;

// JSON has no literal for NaN or infinity, so both become null; a finite value, 0 included, passes
// through.
json number_or_null(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }

// The position of p in f.fitted is also its index in at_bound, std_error, t_value, ci_low, ci_high
// and profile, so these must keep the order of f.fitted. With v and D fitted, D reads element 1 of
// each. A parameter held fixed gets its estimate and nulls.
json parameter_entry(const FitReport& r, Parameter p) {
  const FitOutcome& f = *r.outcome;
  const FitStatistics& st = *r.statistics;
  const auto at = std::find(f.fitted.begin(), f.fitted.end(), p);
  const bool fitted = at != f.fitted.end();
  // The test of fitted comes first: without it, at would be the end iterator and index past the
  // last flag. Flags that do not match the fitted parameters in number count as false.
  const bool at_bound = fitted && f.at_bound.size() == f.fitted.size() &&
                        f.at_bound[static_cast<std::size_t>(at - f.fitted.begin())];
  const double estimate = p == Parameter::k2 ? second_rate(r.setup->model, f.values) : value_of(f.values, p);
  // Every key is set here, which fixes the order of the output; the assignments below replace
  // values in place.
  json entry = {{"estimate", estimate}, {"std_error", nullptr}, {"t_value", nullptr},
                {"ci95", nullptr}, {"ci95_profile", nullptr}, {"fitted", fitted}, {"at_bound", at_bound}};
  // A filled std_error stands for t_value, ci_low and ci_high too, so the four must be filled
  // together.
  if (fitted && !st.std_error.empty()) {
    const std::size_t j = static_cast<std::size_t>(at - f.fitted.begin());
    entry["std_error"] = number_or_null(st.std_error[j]);
    entry["t_value"] = number_or_null(st.t_value[j]);
    entry["ci95"] = {number_or_null(st.ci_low[j]), number_or_null(st.ci_high[j])};
    // The profile intervals have a length of their own; a parameter beyond it keeps null.
    if (j < st.profile.size()) entry["ci95_profile"] = {number_or_null(st.profile[j].low), number_or_null(st.profile[j].high)};
  }
  return entry;
}

// The names are listed even when there is no correlation, and the matrix is then null.
json correlation_entry(const FitOutcome& f, const FitStatistics& st) {
  json names = json::array();
  for (const Parameter p : f.fitted) names.push_back(std::string(parameter_name(p)));
  json matrix = nullptr;
  if (!st.correlation.empty()) {
    const std::size_t p = f.fitted.size();
    matrix = json::array();
    for (std::size_t a = 0; a < p; ++a) {
      json row = json::array();
      // The correlations lie row by row in one flat vector: with p = 3, row 1 and column 2 is
      // element 5.
      for (std::size_t b = 0; b < p; ++b) row.push_back(number_or_null(st.correlation[a * p + b]));
      matrix.push_back(row);
    }
  }
  return {{"names", names}, {"matrix", matrix}};
}

json runs_entry(const FitStatistics& st) {
  json runs = json::array();
  for (const ResidualRuns& r : st.runs) {
    // The key itself tells the kind of group: "t" for a profile at one time, "x" for a curve at
    // one position.
    runs.push_back({{r.profile ? "t" : "x", r.at}, {"n", r.n}, {"sign_changes", r.sign_changes}, {"p", r.p}});
  }
  return runs;
}

json unit_or_null(const std::string& unit) { return unit.empty() ? json(nullptr) : json(unit); }

json units_entry(const DataUnits& u) {
  return {{"length", unit_or_null(u.length)}, {"time", unit_or_null(u.time)},
          {"concentration", unit_or_null(u.concentration)}};
}

// The inlet's levels in effect: a step, a pulse of the fitted or given length, or the
// history.
json history_entry(const ColumnModel& m, const ModelParameters& values) {
  std::vector<InletLevel> levels = m.history;
  if (levels.empty()) {
    // A pulse of 0.4 gives level 1 from time 0 and level 0 from time 0.4.
    levels = m.pulse ? std::vector<InletLevel>{{0.0, 1.0}, {values.pulse, 0.0}} : std::vector<InletLevel>{{0.0, 1.0}};
  }
  json list = json::array();
  for (const InletLevel& l : levels) list.push_back({{"time", l.time}, {"level", l.level}});
  return list;
}

// The inlet is chosen in the same order as in history_entry, a history before a pulse before a
// step, so that "inlet" and "inlet_history" agree.
json model_entry(const FitReport& r) {
  const ColumnModel& m = r.setup->model;
  const bool two_regions = m.kind == TransportModel::nonequilibrium;
  return {{"kind", two_regions ? "nonequilibrium" : "equilibrium"},
          {"inlet_type", m.inlet_type == InletType::flux ? "flux" : "concentration"},
          {"observed", m.observed == ObservedConcentration::flux_averaged ? "flux" : "resident"},
          {"inlet", !m.history.empty() ? "history" : m.pulse ? "pulse" : "step"},
          {"inlet_history", history_entry(m, r.outcome->values)},
          {"k2_follows_k", two_regions ? json(m.k2_follows_k) : json(nullptr)},
          {"length", m.length},
          {"semi_infinite", m.semi_infinite},
          {"depths", distinct_positions(*r.observations)}};
}

// The length written is the very one the numbers are computed with, so a reader can convert them
// back.
json dimensionless_entry(const FitReport& r) {
  const double length = reference_length(r.setup->model, *r.observations);
  json entry = {{"length", length}, {"length_of", r.setup->model.semi_infinite ? "deepest_observation" : "column"}};
  for (const DimensionlessNumber& n : dimensionless_numbers(*r.setup, r.outcome->values, r.outcome->fitted,
                                                            parameter_covariance(*r.statistics), length)) {
    entry[std::string(dimensionless_name(n.number))] =
        n.applies ? json{{"estimate", number_or_null(n.value)},
                         {"std_error", number_or_null(n.std_error)},
                         {"fixed", n.fixed}}
                  : json(nullptr);
  }
  return entry;
}

}  // namespace

std::string fit_json_text(const FitReport& r) {
  const FitOutcome& f = *r.outcome;
  const FitStatistics& st = *r.statistics;
  json parameters = json::object();
  for (const Parameter p : ALL_PARAMETERS) {
    // Null marks a parameter the model does not have; one it has but did not fit gets an entry
    // with "fitted" false.
    const bool absent = !in_model(*r.setup, p);
    parameters[std::string(parameter_name(p))] = absent ? json(nullptr) : parameter_entry(r, p);
  }
  const json result = {{"parameters", parameters},
                       {"dimensionless", dimensionless_entry(r)},
                       {"correlation", correlation_entry(f, st)},
                       {"n", st.n},
                       {"ssq", number_or_null(st.ssq)},
                       {"rmse", number_or_null(st.rmse)},
                       {"r2", number_or_null(st.r2)},
                       {"iterations", f.iterations},
                       {"converged", f.converged},
                       {"stop_reason", f.stop_reason},
                       {"identifiable", st.identifiable},
                       {"failure", st.failure},
                       {"runs", runs_entry(st)},
                       {"starts", {{"tried", f.global.starts}, {"reached", f.global.reached},
                                   {"other_minimum_ratio", std::isnan(f.global.other_ratio) ? json(nullptr)
                                                                                             : number_or_null(f.global.other_ratio)}}},
                       {"weighted", !r.observations->sd.empty()},
                       {"units", units_entry(r.observations->units)},
                       {"model", model_entry(r)}};
  // The dump throws on a string that is not valid UTF-8, units and stop_reason included.
  return result.dump(2) + "\n";
}

}  // namespace ade1d
