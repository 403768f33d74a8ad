#include "fit/fit_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>

namespace ade1d {

namespace {

// Intervals of a fitted curve, besides the observations' own abscissae.
constexpr int CURVE_SAMPLES = 200;

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5g", v);
  return text;
}

// The observations of one position (or time): abscissae, concentrations and residuals in order.
struct Group {
  double key = 0.0;
  std::vector<double> a;
  std::vector<double> c;
  std::vector<double> r;
};

// The residual of each row as the fit weighed it: c - C, or (c - C) / sd for a weighted
// fit; NaN for every row when the fit has no model value for each.
std::vector<double> residuals_of(const Observations& o, const FitOutcome& f) {
  std::vector<double> r(o.c.size(), NAN);
  if (f.model_c.size() != o.c.size()) return r;
  const std::vector<double> w = residual_weights(o);
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = w[i] * (o.c[i] - f.model_c[i]);
  return r;
}

std::vector<Group> groups_of(const Observations& o, const std::vector<double>& residuals, bool profiles) {
  std::map<double, std::vector<std::tuple<double, double, double>>> rows;
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    if (profiles) rows[o.t[i]].emplace_back(o.x[i], o.c[i], residuals[i]);
    else rows[o.x[i]].emplace_back(o.t[i], o.c[i], residuals[i]);
  }
  std::vector<Group> groups;
  for (auto& [key, list] : rows) {
    std::sort(list.begin(), list.end());
    Group g{key, {}, {}, {}};
    for (const auto& [a, c, r] : list) {
      g.a.push_back(a);
      g.c.push_back(c);
      g.r.push_back(r);
    }
    groups.push_back(std::move(g));
  }
  return groups;
}

// The measurements are markers alone: no line joins two of them.
Curve observed_curve(const Group& g, const std::string& label, int colour) {
  Curve c;
  c.label = label;
  c.markers = true;
  c.join_within = 0.0;
  c.colour = colour;
  c.kind = "observed";
  c.x = g.a;
  c.y = g.c;
  return c;
}

// The residuals as markers in the group's colour.
Curve residual_curve(const Group& g, int colour) {
  Curve c = observed_curve(g, "", colour);
  c.kind = "residual";
  c.y = g.r;
  return c;
}

// The model at every abscissa of a curve through the group: the observations' own and
// CURVE_SAMPLES intervals from 0 to a_max, in one evaluation (the Laplace route inverts the
// times of a position together).
Curve model_curve(const ColumnModel& model, const ModelParameters& values, const Group& g, bool profiles,
                  double a_max) {
  Curve c;
  c.x = g.a;
  for (int i = 0; i <= CURVE_SAMPLES; ++i) c.x.push_back(a_max * i / CURVE_SAMPLES);
  std::sort(c.x.begin(), c.x.end());
  c.x.erase(std::unique(c.x.begin(), c.x.end()), c.x.end());
  const std::vector<double> keys(c.x.size(), g.key);
  c.y = prepared_model_values(prepare_model(model, values), profiles ? c.x : keys, profiles ? keys : c.x);
  return c;
}

Curve fitted_curve(const FitReport& r, const Group& g, bool profiles, double a_max, const std::string& label,
                   int colour) {
  Curve c = model_curve(r.setup->model, r.outcome->values, g, profiles, a_max);
  c.label = label;
  c.colour = colour;
  c.kind = "fitted";
  return c;
}

// For a nonequilibrium fit, the equilibrium model with the fitted v, D, R and k (beta = 1,
// the second region without capacity): how far the exchange moved the curve. None when
// the fit is at equilibrium already or its values cannot be evaluated.
std::optional<ModelParameters> equilibrium_values(const FitReport& r) {
  const ColumnModel& model = r.setup->model;
  if (model.kind != TransportModel::nonequilibrium || !model_defined(model, r.outcome->values) ||
      at_equilibrium(model, r.outcome->values)) {
    return std::nullopt;
  }
  ModelParameters values = r.outcome->values;
  values.beta = 1.0;
  return values;
}

// Faint, dashed and grey, one legend entry for every group: a comparison, not a fit.
constexpr const char* EQUILIBRIUM_STROKE = "#a0a0a0";
Curve equilibrium_curve(const FitReport& r, const ModelParameters& values, const Group& g, bool profiles,
                        double a_max, bool labelled) {
  Curve c = model_curve(r.setup->model, values, g, profiles, a_max);
  c.label = labelled ? "equilibrium (beta = 1)" : "";
  c.kind = "equilibrium";
  c.dashed = true;
  c.stroke = EQUILIBRIUM_STROKE;
  c.opacity = 0.85;
  return c;
}

// The model in a few words, for the caption: "nonequilibrium, flux inlet, flux-averaged,
// pulse", "equilibrium, concentration inlet, resident, step".
std::string model_in_words(const ColumnModel& m) {
  std::string s = m.kind == TransportModel::nonequilibrium ? "nonequilibrium" : "equilibrium";
  s += m.inlet_type == InletType::flux ? ", flux inlet" : ", concentration inlet";
  s += m.observed == ObservedConcentration::flux_averaged ? ", flux-averaged" : ", resident";
  if (!m.history.empty()) s += ", inlet history of " + std::to_string(m.history.size()) + " levels";
  else s += m.pulse ? ", pulse" : ", step";
  s += m.semi_infinite ? ", semi-infinite column" : "";
  return s;
}

// The fitted values to four digits, each with its standard error when the fit has one:
// "v = 12.03 ± 0.0452, D = 3.624 ± 0.196". They go in the title, where there is room for
// all six; the one line under the legend holds only about 36 characters.
std::string fitted_values(const FitOutcome& f, const FitStatistics* st) {
  std::string note;
  for (std::size_t j = 0; j < f.fitted.size(); ++j) {
    char value[64];
    std::snprintf(value, sizeof value, "%#.4g", value_of(f.values, f.fitted[j]));
    if (j > 0) note += ", ";
    note.append(parameter_name(f.fitted[j])).append(" = ").append(value);
    if (st != nullptr && j < st->std_error.size() && std::isfinite(st->std_error[j])) {
      std::snprintf(value, sizeof value, " \u00b1 %.3g", st->std_error[j]);
      note += value;
    }
  }
  return note;
}

// "time t [h]", or "time t" when the unit is not known.
std::string with_unit(const std::string& label, const std::string& unit) {
  return unit.empty() ? label : label + " [" + unit + "]";
}

// The file names without their folders: "data/a.csv and data/b.csv" becomes "a.csv and b.csv".
std::string without_folders(const std::string& names) {
  std::string s;
  std::size_t word = 0;
  for (std::size_t i = 0; i <= names.size(); ++i) {
    if (i < names.size() && names[i] != ' ') continue;
    const std::string_view w = std::string_view(names).substr(word, i - word);
    s.append(w.substr(w.find_last_of('/') + 1));
    if (i < names.size()) s += ' ';
    word = i + 1;
  }
  return s;
}

}  // namespace

Figure fit_figure(const FitReport& r) {
  const Observations& o = *r.observations;
  const std::vector<double> positions = distinct_positions(o);
  std::vector<double> times = o.t;
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  const bool profiles = positions.size() > times.size();
  const std::vector<Group> groups = groups_of(o, residuals_of(o, *r.outcome), profiles);

  Figure f;
  const DataUnits& u = o.units;
  f.title = without_folders(r.data_name) + ": " + fitted_values(*r.outcome, r.statistics);
  f.x_label = profiles ? with_unit("distance x", u.length) : with_unit("time t", u.time);
  f.y_label = with_unit("concentration", u.concentration);
  // The concentration axis spans the data, and 0: a fitted curve far off them is clipped
  // rather than squeezing them flat.
  const auto [c_min, c_max] = std::minmax_element(o.c.begin(), o.c.end());
  f.y_fixed = true;
  f.y_min = std::min(0.0, *c_min);
  f.y_max = std::max(0.0, *c_max);
  const double a_max = profiles ? (r.setup->model.semi_infinite ? positions.back() : r.setup->model.length)
                                : times.back();
  f.x_max = a_max > 0.0 ? a_max : 1.0;
  f.caption = {"model: " + model_in_words(r.setup->model)};
  f.note = "markers: measured, lines: fitted";
  // Under the curves, their residuals on the same abscissa: runs of one sign and outliers
  // that the concentration axis hides. A weighted fit shows them in standard deviations.
  Panel residuals;
  residuals.y_label = o.sd.empty() ? with_unit("residual", u.concentration) : "residual / sd";
  // Residuals at the rounding of the concentrations are drawn flat on the zero line, not
  // magnified into a pattern.
  residuals.least = o.sd.empty() ? 1e-9 * std::max(std::fabs(*c_min), std::fabs(*c_max)) : 1e-9;
  const std::size_t drawn = std::min(groups.size(), MAX_FIGURE_GROUPS);
  for (std::size_t i = 0; i < drawn; ++i) {
    const std::string unit = profiles ? u.time : u.length;
    const std::string at = (profiles ? "t = " : "x = ") + number(groups[i].key) + (unit.empty() ? "" : " " + unit);
    const int colour = static_cast<int>(i);
    // One legend entry a group: its markers and its line share the colour, and the note
    // under the legend tells them apart.
    f.curves.push_back(observed_curve(groups[i], "", colour));
    f.curves.push_back(fitted_curve(r, groups[i], profiles, f.x_max, at, colour));
    residuals.curves.push_back(residual_curve(groups[i], colour));
  }
  if (const std::optional<ModelParameters> equilibrium = equilibrium_values(r)) {
    // The comparison's peaks in view, up to twice the data's top: where the equilibrium
    // model would have the solute is the point of it.
    double top = f.y_max;
    for (std::size_t i = 0; i < drawn; ++i) {
      f.curves.push_back(equilibrium_curve(r, *equilibrium, groups[i], profiles, f.x_max, i == 0));
      for (const double c : f.curves.back().y) top = std::max(top, c);  // max ignores a NaN c
    }
    f.y_max = std::min(top, 2.0 * f.y_max);
  }
  f.panel = std::move(residuals);
  // The line under the legend is short: when not every group is drawn, it says that instead.
  if (drawn < groups.size()) {
    f.note = "the first " + std::to_string(drawn) + " of " + std::to_string(groups.size()) +
             (profiles ? " times" : " positions");
  }
  return f;
}

}  // namespace ade1d
