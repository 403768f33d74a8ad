/*
 * Turns a finished fit into the text of its report. fit_report_text joins strings from the helpers
 * of the anonymous namespace; a helper whose section does not apply returns "", so the caller adds
 * the pieces without asking. Nothing here is computed back into the fit: the helpers only read
 * what the pointers of FitReport lead to, and of those only start may be null. The vectors of the
 * statistics and at_bound go by a parameter's place in outcome.fitted, not by its Parameter value,
 * which is why fitted_index stands between the two.
 */
#include "fit/fit_report.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "fit/dimensionless.h"
#include "fit/fit_verdict.h"
#include "fit/global_fit.h"

namespace ade1d {

namespace {

// The most positions named one by one.
constexpr std::size_t NAMED_POSITIONS = 4;

// Declared apart from its definition because GCC takes the format attribute on a declaration only;
// with it the compiler checks the arguments against the format.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One call yields at most 255 characters: vsnprintf cuts the rest, a closing newline included.
// Long or unbounded text is therefore joined with + instead.
std::string printed(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Six significant digits without trailing zeros: 30.0 gives "30", 1234567 gives "1.23457e+06".
std::string number(double v) { return printed("%.6g", v); }

// The most levels of an inlet history named one by one.
constexpr std::size_t NAMED_LEVELS = 8;

// "1 from t = 0, 0 from t = 2, 1 from t = 5 and 0 from t = 7", the first NAMED_LEVELS and
// the last of a longer history.
std::string history_in_words(const std::vector<InletLevel>& history) {
  std::string s;
  for (std::size_t i = 0; i < history.size(); ++i) {
    // With 12 levels, i = 0 to 7 are named, i = 8 adds ", ... (12 levels)", 9 and 10 add nothing
    // and 11 is named after " and ". With 9 levels nothing is left out, since i = 8 is already the
    // last.
    if (i >= NAMED_LEVELS && i + 1 < history.size()) {
      if (i == NAMED_LEVELS) s += ", ... (" + std::to_string(history.size()) + " levels)";
      continue;
    }
    if (i > 0) s += i + 1 == history.size() ? " and " : ", ";
    s += number(history[i].level) + " from t = " + number(history[i].time);
  }
  return s;
}

std::string model_line(const FitSetup& s) {
  const ColumnModel& m = s.model;
  std::string line = m.kind == TransportModel::nonequilibrium
                         ? "model: nonequilibrium (two regions, or two kinds of sites, exchanging at the rate alpha)"
                         : "model: equilibrium";
  line += m.inlet_type == InletType::flux ? ", a flux inlet (third type)" : ", a concentration inlet (first type)";
  line += m.observed == ObservedConcentration::flux_averaged ? ", flux-averaged concentrations observed"
                                                             : ", resident concentrations observed";
  line += m.semi_infinite ? "; semi-infinite column (no outlet)"
                          : "; column of length " + number(m.length) + " with a zero gradient at the outlet";
  // A history takes precedence: when there is one, the pulse flag is not looked at.
  if (!m.history.empty()) {
    line += "; inlet history: " + history_in_words(m.history) + " (times the inlet value; 0 before the first)";
  } else {
    line += m.pulse ? ", inlet held from t = 0 for the pulse, then 0" : ", inlet held from t = 0 on (a step)";
  }
  if (in_model(s, Parameter::lag)) line += "; the data's t is the model's t + lag";
  return line + "\n";
}

// "units: L = cm, T = h, C = mg/L", each letter not known "that of the data's x" (t, c).
std::string units_line(const DataUnits& u) {
  // With no unit known one sentence serves for all three; otherwise the loop below mixes known and
  // unknown ones, as in "units: L = cm, T that of its t, C that of its concentrations".
  if (u.length.empty() && u.time.empty() && u.concentration.empty()) {
    return "units: L and T those of the data's x and t, C that of its concentrations\n";
  }
  std::string s = "units:";
  // Pointers, so the strings are not copied. The order must match that of unknown, as both are
  // read with the same i.
  const std::pair<const char*, const std::string*> units[] = {{"L", &u.length}, {"T", &u.time}, {"C", &u.concentration}};
  const char* unknown[] = {" that of the data's x", " that of its t", " that of its concentrations"};
  for (std::size_t i = 0; i < 3; ++i) {
    s += std::string(i == 0 ? " " : ", ") + units[i].first +
         (units[i].second->empty() ? unknown[i] : " = " + *units[i].second);
  }
  return s + "\n";
}

// The place of p in f.fitted, which is also its place in std_error, t_value, ci_low, ci_high and
// at_bound; -1 for a parameter that was not fitted.
int fitted_index(const FitOutcome& f, Parameter p) {
  const auto at = std::find(f.fitted.begin(), f.fitted.end(), p);
  return at == f.fitted.end() ? -1 : static_cast<int>(at - f.fitted.begin());
}

// Walks ALL_PARAMETERS, so rows keep that order whatever the order of fitted. A row takes one of
// three forms: not fitted, fitted without known errors, fitted with them. All share the column
// widths of the heading, so a change of width has to be made in each format.
std::string parameter_rows(const FitReport& r) {
  const FitOutcome& f = *r.outcome;
  const FitStatistics& st = *r.statistics;
  std::string s = printed("%-10s %12s %12s %10s   %-27s %s\n", "parameter", "estimate", "std. error", "t-value",
                          "95% confidence interval", "unit");
  for (const Parameter p : ALL_PARAMETERS) {
    if (!in_model(*r.setup, p)) continue;
    const std::string name(parameter_name(p));
    const std::string unit = in_data_units(parameter_unit(p), r.observations->units);
    // A k2 tied to k has its value worked out by second_rate, not read from its own field, and its
    // row says "= k" in place of "fixed".
    const bool follows_k = p == Parameter::k2 && r.setup->model.k2_follows_k;
    const double estimate = follows_k ? second_rate(r.setup->model, f.values) : value_of(f.values, p);
    const int j = fitted_index(f, p);
    if (j < 0) {
      s += printed("%-10s %12s %12s %10s   %-27s %s\n", name.c_str(), number(estimate).c_str(),
                   follows_k ? "= k" : "fixed", "", "", unit.c_str());
    } else if (st.std_error.empty()) {
      s += printed("%-10s %12s %12s %10s   %-27s %s\n", name.c_str(), number(estimate).c_str(), "-", "-", "-",
                   unit.c_str());
    } else {
      const std::size_t i = static_cast<std::size_t>(j);
      const std::string interval = printed("[%.6g, %.6g]", st.ci_low[i], st.ci_high[i]);
      // An at_bound shorter than fitted counts as false for the parameters beyond its end.
      const bool at_bound = i < f.at_bound.size() && f.at_bound[i];
      // The strings behind the c_str() calls are temporaries that live until the end of this
      // statement, so the pointers hold while printed runs. Beta's bound is 1; any other parameter
      // at its bound is reported at 0.
      s += printed("%-10s %12s %12s %10s   %-27s %s%s\n", name.c_str(), number(estimate).c_str(),
                   printed("%.4g", st.std_error[i]).c_str(), printed("%.4g", st.t_value[i]).c_str(),
                   interval.c_str(), unit.c_str(),
                   !at_bound                 ? ""
                   : p == Parameter::beta ? "  at its bound 1 (one-sided interval)"
                                             : "  at its bound 0 (one-sided interval)");
    }
  }
  return s;
}

// How beta is read in each of the two models the equations describe.
std::string beta_lines(const FitSetup& s) {
  if (s.model.kind != TransportModel::nonequilibrium) return "";
  // The equality in the last line holds with R = 1 + rho Kd / theta, dividing both parts of the
  // fraction by theta. For R = 3 and f = 0.5, beta = (1 + 0.5 * 2) / 3 = 0.667.
  return "beta: with two regions, the mobile water's part of the capacity, (theta_m + f rho Kd) / (theta + rho Kd),\n"
         "  f the part of the sorption sites in the mobile water; with two kinds of sites, the part at equilibrium,\n"
         "  (theta + f rho Kd) / (theta + rho Kd) = (1 + f (R - 1)) / R, f the part of the sites at equilibrium\n";
}

// The dimensionless numbers of the model, with their errors by the delta method.
std::string dimensionless_rows(const FitReport& r) {
  const double length = reference_length(r.setup->model, *r.observations);
  std::string s = "\ndimensionless numbers, L = " + number(length) +
                  (r.setup->model.semi_infinite ? " (the deepest observation's position)\n" : " (the column's length)\n");
  s += printed("%-20s %12s %12s\n", "number", "estimate", "std. error");
  const std::vector<DimensionlessNumber> numbers = dimensionless_numbers(
      *r.setup, r.outcome->values, r.outcome->fitted, parameter_covariance(*r.statistics), length);
  for (const DimensionlessNumber& n : numbers) {
    if (!n.applies) continue;
    std::string name(dimensionless_name(n.number));
    // A number without a definition goes by its name alone. The column holds 20 characters, enough
    // for "omega = alpha L / v" with 19.
    if (!dimensionless_definition(n.number).empty()) name += " = " + std::string(dimensionless_definition(n.number));
    // "fixed" needs a finite value as well; otherwise the error is shown if it is finite, and "-"
    // if not, as when the fit has no standard errors.
    const std::string error = n.fixed && std::isfinite(n.value) ? "fixed"
                              : std::isfinite(n.std_error)      ? printed("%.4g", n.std_error)
                                                                : "-";
    s += printed("%-20s %12s %12s\n", name.c_str(), std::isfinite(n.value) ? number(n.value).c_str() : "-", error.c_str());
  }
  return s;
}

// The profile-likelihood intervals, and which interval to believe where they and the Wald
// ones part.
std::string profile_rows(const FitOutcome& f, const FitStatistics& st) {
  // One interval per fitted parameter, or no section at all; the indexing by j below rests on
  // this. Where there are profiles, std_error, ci_low and ci_high must be filled too, for they are
  // read without a check.
  if (st.profile.size() != f.fitted.size()) return "";
  std::string s = "\nprofile-likelihood 95% confidence intervals\n";
  // Gathered apart and added after the last row, so that the notes do not break up the table.
  std::string notes;
  for (std::size_t j = 0; j < f.fitted.size(); ++j) {
    const ProfileInterval& pi = st.profile[j];
    const std::string name(parameter_name(f.fitted[j]));
    const auto end = [](double v) { return std::isfinite(v) ? printed("%.6g", v) : std::string("not found"); };
    s += printed("%-10s [%s, %s]\n", name.c_str(), end(pi.low).c_str(), end(pi.high).c_str());
    const double width = pi.high - pi.low;
    const double estimate = value_of(f.values, f.fitted[j]);
    const bool at_bound = j < f.at_bound.size() && f.at_bound[j];
    // v, k and k2 are bounded below by 0, beta above by 1.
    const Parameter q = f.fitted[j];
    const bool beta = q == Parameter::beta;
    // The Wald end is worked out here from the estimate, its error and the t quantile. For beta =
    // 0.95 with error 0.05 and quantile 2, it is 1.05 > 1, so the interval crosses the bound. A
    // parameter at its bound is left out, as its row already calls the interval one-sided.
    const bool crosses = !at_bound && (beta ? estimate + st.t_quantile * st.std_error[j] > 1.0
                                            : (q == Parameter::v || q == Parameter::k || q == Parameter::k2) &&
                                                  estimate - st.t_quantile * st.std_error[j] < 0.0);
    // Written as a negated <= so that a NaN in the Wald interval counts as a difference. The
    // tolerance grows with the profile's width; the note below says "a tenth" in words, so it has
    // to change along with INTERVALS_DIFFER.
    const bool differ = !(std::fabs(st.ci_low[j] - pi.low) <= INTERVALS_DIFFER * width &&
                          std::fabs(st.ci_high[j] - pi.high) <= INTERVALS_DIFFER * width);
    // A side not found leaves the parameter undetermined, which the failure line says.
    if ((crosses || differ) && std::isfinite(width)) {
      // Crossing a bound is the reason given when both hold.
      notes += "note: for " + name + " believe the profile interval: " +
               (crosses ? (beta ? "the Wald interval reaches above the bound 1" : "the Wald interval reaches below the bound 0")
                        : "the Wald interval differs by more than a tenth of its width") +
               "\n";
    }
  }
  return s + notes;
}

std::string correlation_rows(const FitOutcome& f, const FitStatistics& st) {
  const std::size_t p = f.fitted.size();
  // A single estimate has only its correlation with itself, so the matrix starts at two
  // parameters.
  if (st.correlation.empty() || p < 2) return "";
  std::string s = "\ncorrelation of the estimates\n" + printed("%-10s", "");
  for (const Parameter q : f.fitted) s += printed(" %8s", std::string(parameter_name(q)).c_str());
  s += "\n";
  for (std::size_t a = 0; a < p; ++a) {
    s += printed("%-10s", std::string(parameter_name(f.fitted[a])).c_str());
    // The matrix is stored row by row: with p = 3, row 2 and column 1 are at 2 * 3 + 1 = 7.
    for (std::size_t b = 0; b < p; ++b) s += printed(" %8.4f", st.correlation[a * p + b]);
    s += "\n";
  }
  return s;
}

// "start: v = 12.24 from the data, D = 3 given, lag = 0 (none assumed)"; a lag not given
// starts at 0, spread by the global stage.
std::string start_line(const FitReport& r) {
  std::string s = "start:";
  for (const Parameter p : r.outcome->fitted) {
    // Being given is asked first, so a lag the user set reads "given" and only one left open reads
    // "none assumed".
    const char* origin = is_given(*r.setup, p) ? " given" : p == Parameter::lag ? " (none assumed)" : " from the data";
    // The first parameter is told by its value, not by an index, which relies on fitted naming
    // each parameter once.
    s += (p == r.outcome->fitted.front() ? " " : ", ") + std::string(parameter_name(p)) + " = " +
         number(value_of(*r.start, p)) + origin;
  }
  return s + "\n";
}

std::string ending_line(const FitOutcome& f) {
  const std::string steps = std::to_string(f.iterations) + (f.iterations == 1 ? " iteration" : " iterations");
  return (f.converged ? "converged after " + steps : "not converged after " + steps) + ": " + f.stop_reason + "\n";
}

// "9 of 12 starts reached this minimum within 6 iterations; the best other one has a
// residual sum of squares 1.10 times larger".
std::string starts_line(const StartsSummary& g) {
  // No starts means there was no global stage to tell of.
  if (g.starts == 0) return "";
  std::string s = std::to_string(g.reached) + " of " + std::to_string(g.starts) + " starts reached this minimum within " +
                  std::to_string(SHORT_ITERATIONS) + " iterations; ";
  // NaN stands for no other minimum. It has to be caught before the isfinite test below, which
  // would word it as "far more than 1e6".
  if (std::isnan(g.other_ratio)) return s + "no other minimum was found\n";
  return s + "the best other one has a residual sum of squares " +
         (std::isfinite(g.other_ratio) && g.other_ratio < 1e6 ? printed("%.3g", g.other_ratio) : std::string("far more than 1e6")) +
         " times larger\n";
}

// The models a curve the model misses may need, of those not in use: for a column
// experiment the inlet's type, the effluent's observation and the second region.
std::string other_models(const ColumnModel& m) {
  // Empty when all three choices are already in use; misfit_lines then leaves out its advice.
  std::vector<std::string> other;
  if (m.inlet_type == InletType::concentration) other.push_back("a flux inlet (--inlet-type flux)");
  if (m.observed == ObservedConcentration::resident) other.push_back("effluent samples (--observed flux)");
  if (m.kind == TransportModel::equilibrium) {
    other.push_back("an early front with a long tail (--model nonequilibrium)");
  }
  std::string s;
  for (std::size_t i = 0; i < other.size(); ++i) {
    s += (i == 0 ? "" : i + 1 == other.size() ? " or " : ", ") + other[i];
  }
  return s;
}

// "warning: the residuals at x = 11 change sign 4 times in 35 observations (p < 0.001):
// the model misses the curve's shape", for each curve the runs test flags; then, once, the
// models not in use that may fit it.
std::string misfit_lines(const FitStatistics& st, const ColumnModel& model) {
  std::string s;
  for (const ResidualRuns& r : st.runs) {
    // The negated < also passes over a curve whose p is NaN.
    if (!(r.p < MISFIT_P)) continue;
    // A profile is a curve at one time and so is named by t; the others are named by their
    // position x.
    s += printed("warning: the residuals at %s = %s change sign %zu %s in %zu observations (p < %g): the model misses "
                 "the curve's shape\n",
                 r.profile ? "t" : "x", number(r.at).c_str(), r.sign_changes, r.sign_changes == 1 ? "time" : "times", r.n,
                 MISFIT_P);
  }
  // Stands after the loop so the advice comes once, however many curves are flagged, and not at
  // all when none is.
  if (const std::string other = other_models(model); !s.empty() && !other.empty()) {
    s += "  the data may need another model: " + other + "\n";
  }
  return s;
}

// The residual is observed minus fitted, positive where the model lies too low: 0.5 observed and
// 0.4 fitted give 0.1. It is in units of concentration, not divided by sd even in a weighted fit.
// model_c must hold a value for each observation.
std::string observation_rows(const Observations& o, const FitOutcome& f) {
  std::string s = printed("\n%12s %12s %12s %12s %12s\n", "t", "x", "observed", "fitted", "residual");
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    s += printed("%12.6g %12.6g %12.6g %12.6g %12.4g\n", o.t[i], o.x[i], o.c[i], f.model_c[i], o.c[i] - f.model_c[i]);
  }
  return s;
}

}  // namespace

// Commas between the names and " and " before the last; a single name stands alone and an empty
// list gives "".
std::string names_in_words(const std::vector<Parameter>& parameters) {
  std::string s;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) s += i + 1 == parameters.size() ? " and " : ", ";
    s += parameter_name(parameters[i]);
  }
  return s;
}

// Relies on distinct_positions giving each position once in ascending order, so that front and
// back are the ends of the range: 1, 0.3, 0.6, 0.3 becomes "at x = 0.3, 0.6 and 1". From five
// positions on, only their count and range are told.
std::string positions_in_words(const Observations& o) {
  const std::vector<double> x = distinct_positions(o);
  if (x.size() > NAMED_POSITIONS) {
    return "at " + std::to_string(x.size()) + " positions from x = " + number(x.front()) + " to " + number(x.back());
  }
  std::string s = "at x = ";
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (i > 0) s += i + 1 == x.size() ? " and " : ", ";
    s += number(x[i]);
  }
  return s;
}

// The outcome stays unnamed because the failure text in the statistics decides alone.
std::string fit_trouble(const FitOutcome&, const FitStatistics& st) { return st.failure; }

// The order of the calls is the order of the report. The parameter table gets its blank line here,
// while the later tables and the line of sums begin with their own newline, so one that is left
// out leaves no gap.
std::string fit_report_text(const FitReport& r, bool table) {
  const Observations& o = *r.observations;
  const FitOutcome& f = *r.outcome;
  const FitStatistics& st = *r.statistics;
  std::string s = "ade1d-fit: " + r.data_name + ", " + std::to_string(o.t.size()) + " observations " +
                  positions_in_words(o) + "\n";
  s += model_line(*r.setup);
  s += units_line(o.units);
  // Standard deviations change the meaning of the sums further down, so the reader is told before
  // any number.
  if (!o.sd.empty()) {
    s += "weighted least squares: each residual over its standard deviation sd; the sums and R^2 are of "
         "(c - C) / sd\n";
  }
  s += "\n";
  s += parameter_rows(r);
  s += beta_lines(*r.setup);
  s += profile_rows(f, st);
  s += correlation_rows(f, st);
  s += dimensionless_rows(r);
  // An R^2 that is not finite is shown as "-".
  s += printed("\nn = %zu, residual sum of squares = %.6g, RMSE = %.6g, R^2 = %s\n", st.n, st.ssq, st.rmse,
               std::isfinite(st.r2) ? printed("%.6f", st.r2).c_str() : "-");
  s += misfit_lines(st, r.setup->model);
  s += bound_notes(f, st);
  if (r.start != nullptr) s += start_line(r);
  s += ending_line(f);
  s += starts_line(f.global);
  const std::string trouble = fit_trouble(f, st);
  // The failure text is given its newline here; an empty one must not leave a blank line.
  if (!trouble.empty()) s += trouble + "\n";
  if (table) s += observation_rows(o, f);
  return s;
}

}  // namespace ade1d
