#include "fit/fit_verdict.h"

#include <gsl/gsl_cdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "fit/fit_report.h"

namespace ade1d {

namespace {

std::string short_number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

// A level of a curve for a hint: to two places, and 0 below 5 % of the curve's top.
std::string level(double v, double top) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", std::fabs(v) < 0.05 * std::fabs(top) ? 0.0 : v);
  return text;
}

bool fitted(const FitOutcome& fit, Parameter p) {
  return std::find(fit.fitted.begin(), fit.fitted.end(), p) != fit.fitted.end();
}

// The breakthrough curves of three times or more, by position, each in time order.
std::map<double, std::vector<double>> curves(const Observations& o) {
  std::map<double, std::vector<std::pair<double, double>>> rows;
  for (std::size_t i = 0; i < o.t.size(); ++i) rows[o.x[i]].emplace_back(o.t[i], o.c[i]);
  std::map<double, std::vector<double>> out;
  for (auto& [x, r] : rows) {
    if (r.size() < 3) continue;
    std::sort(r.begin(), r.end());
    for (const auto& [t, c] : r) out[x].push_back(c);
  }
  return out;
}

// The inlet's values over the run as multiples of the inlet value: the model's levels
// (1 for a step, 1 and 0 for a pulse, a history's), with the 0 before a first one after
// t = 0. Their times do not matter here.
std::vector<double> inlet_multiples(const ColumnModel& m) {
  const std::vector<InletLevel> model_levels = inlet_levels(m, ModelParameters{});
  std::vector<double> levels;
  if (model_levels.front().time > 0.0) levels.push_back(0.0);
  for (const InletLevel& l : model_levels) levels.push_back(l.level);
  return levels;
}

// Whether the inlet ever falls: after a pulse, or a history's level below one before it,
// the data may rise and fall, or fall, whatever the options.
bool inlet_falls(const ColumnModel& m) {
  const std::vector<double> levels = inlet_multiples(m);
  for (std::size_t i = 1; i < levels.size(); ++i) {
    if (levels[i] < *std::max_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(i))) return true;
  }
  return false;
}

// The inlet's highest value, and the history's level that gives it.
std::pair<double, double> top_inlet(const FitOutcome& fit) {
  double top = -INFINITY, level = 1.0;
  for (const double l : inlet_multiples(fit.model)) {
    if (fit.values.inlet * l > top) top = fit.values.inlet * l, level = l;
  }
  return {top, level};
}

// "the inlet value 1", or where a history's level raises it, "the inlet's highest value 2
// (the inlet value 1 times the level 2)".
std::string inlet_in_words(const FitOutcome& fit, double value, double level) {
  if (level == 1.0) return "the inlet value " + short_number(value);
  return "the inlet's highest value " + short_number(value) + " (the inlet value " + short_number(fit.values.inlet) +
         " times the level " + short_number(level) + ")";
}

std::string falling_curve(const Observations& o, const FitOutcome& fit) {
  const double inlet = top_inlet(fit).first, initial = fit.values.initial;
  if (inlet_falls(fit.model) || fitted(fit, Parameter::inlet) || fitted(fit, Parameter::initial) || !(inlet > initial)) {
    return "";
  }
  const double range = inlet - initial;
  for (const auto& [x, c] : curves(o)) {
    const double first = c.front(), last = c.back();
    if (first - initial >= 0.5 * range && first - last >= 0.5 * range && *std::max_element(c.begin(), c.end()) - first <= 0.1 * range) {
      return "the data fall from " + level(first, first) + " to " + level(last, first) +
             ", as in a flushing experiment: give --initial " + level(first, first) + " --inlet " +
             level(last, first) + ", or fit them";
    }
  }
  return "";
}

std::string rising_and_falling(const Observations& o, const FitOutcome& fit) {
  if (inlet_falls(fit.model) || fitted(fit, Parameter::initial)) return "";
  const double initial = fit.values.initial;
  for (const auto& [x, c] : curves(o)) {
    const auto peak = std::max_element(c.begin(), c.end());
    const double height = *peak - initial;
    // A peak of a tenth of the inlet's step at least: not the noise of a curve at 0.
    const double step = fitted(fit, Parameter::inlet) ? height : std::fabs(top_inlet(fit).first - initial);
    if (!(height > 0.0) || height < 0.1 * step) continue;
    const double before = *std::min_element(c.begin(), peak + 1) - initial;
    const double after = *std::min_element(peak, c.end()) - initial;
    if (before < 0.5 * height && after < 0.5 * height) {
      const std::string what = "the data at x = " + short_number(x) + " rise and fall, as after a pulse";
      return what + (fit.model.history.empty() ? ": give --pulse T, or fit pulse"
                                               : ", but the inlet history never falls: give one that ends the "
                                                 "injection, as 0:1,T:0");
    }
  }
  return "";
}

std::string above_inlet(const Observations& o, const FitOutcome& fit) {
  if (fitted(fit, Parameter::inlet)) return "";
  const auto [top_value, top_level] = top_inlet(fit);
  double bound = top_value;
  if (!fitted(fit, Parameter::initial)) bound = std::max(bound, fit.values.initial);
  double largest_inlet = 0.0;
  for (const double l : inlet_multiples(fit.model)) largest_inlet = std::max(largest_inlet, std::fabs(fit.values.inlet * l));
  double top = -INFINITY;
  for (const double c : o.c) top = std::max(top, c);
  double largest = 0.0;
  for (const double c : o.c) largest = std::max(largest, std::fabs(c));
  if (largest > 0.0 && largest < BELOW_INLET * largest_inlet && !fitted(fit, Parameter::initial)) {
    return "the data stay below " + short_number(BELOW_INLET) + " of " +
           inlet_in_words(fit, top_value, top_level) + ", as if in other units: give --inlet, or fit inlet";
  }
  if (!(top > bound + ABOVE_INLET * std::fabs(bound)) || (bound == 0.0 && fitted(fit, Parameter::initial))) return "";
  return "the data reach " + short_number(top) + ", above " + inlet_in_words(fit, top_value, top_level) +
         " by more than 10 %: give --inlet, or fit inlet";
}

double range_of(const std::vector<double>& v) {
  const auto [low, high] = std::minmax_element(v.begin(), v.end());
  return v.empty() ? 0.0 : *high - *low;
}

// The means of the observations at each distinct (x, t): what a model can explain.
std::vector<double> point_means(const Observations& o) {
  std::map<std::pair<double, double>, std::pair<double, double>> sums;
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    auto& [sum, count] = sums[{o.x[i], o.t[i]}];
    sum += o.c[i];
    count += 1.0;
  }
  std::vector<double> means;
  for (const auto& [at, sum_count] : sums) means.push_back(sum_count.first / sum_count.second);
  return means;
}

bool all_finite(const FitOutcome& fit, const FitStatistics& s) {
  bool finite = std::isfinite(s.ssq) && std::isfinite(s.rmse) && std::isfinite(s.r2);
  for (const Parameter p : fit.fitted) finite = finite && std::isfinite(value_of(fit.values, p));
  for (const std::vector<double>* v : {&s.std_error, &s.t_value, &s.ci_low, &s.ci_high, &s.correlation, &fit.model_c}) {
    for (const double e : *v) finite = finite && std::isfinite(e);
  }
  return finite;
}

// Why the fit itself is no good, "" when it is.
std::string bad_fit(const Observations& o, const FitOutcome& fit, const FitStatistics& s) {
  const std::string hint = "; the values are the best found: give starting values near those you expect (--v, --D, ...)";
  if (!(range_of(o.c) > 0.0)) return "the data do not vary, so there is nothing to fit";
  for (const double c : fit.model_c) {
    if (!std::isfinite(c)) return "the model cannot be evaluated at the values found" + hint;
  }
  if (!fit.converged) return "the iteration did not converge (" + fit.stop_reason + ")" + hint;
  // Replicates at a single (x, t) vary, but no model can follow them: the mean is all.
  const double explainable = range_of(point_means(o));
  if (explainable > 0.0 && !(s.r2 > 0.0)) {
    return "the model explains the data no better than their mean (R^2 = " + short_number(s.r2) + ")" + hint;
  }
  if (range_of(fit.model_c) < FLAT_MODEL * explainable) return "the fitted model is flat where the data are not" + hint;
  if (!all_finite(fit, s)) return "some figures of the fit are beyond the range of a double; rescale the data";
  return "";
}

// A front that the observations at one position miss, in words, "" when there is none:
// the fitted model at each position on a fine grid of times, each stretch in which it
// changes at least half as fast as at its steepest there.
constexpr int FRONT_GRID = 2000;

std::string unobserved_front(const Observations& o, const FitOutcome& fit) {
  const double t_max = *std::max_element(o.t.begin(), o.t.end());
  if (!model_defined(fit.model, fit.values) || !(t_max > 0.0)) return "";
  const PreparedModel model = prepare_model(fit.model, fit.values);
  const double dt = t_max / FRONT_GRID;
  std::vector<double> times(FRONT_GRID + 1);
  for (int i = 0; i <= FRONT_GRID; ++i) times[i] = i * dt;
  for (const double x : distinct_positions(o)) {
    // The whole curve at once: the Laplace route inverts the times of a position together.
    const std::vector<double> c = prepared_model_values(model, std::vector<double>(times.size(), x), times);
    std::vector<double> rate(FRONT_GRID);
    double steepest = 0.0;
    for (int i = 0; i < FRONT_GRID; ++i) {
      rate[i] = std::fabs(c[i + 1] - c[i]);
      steepest = std::max(steepest, rate[i]);
    }
    if (!(steepest > 0.0)) continue;
    for (int i = 0; i < FRONT_GRID; ++i) {
      if (rate[i] < 0.5 * steepest) continue;
      int end = i;
      while (end + 1 < FRONT_GRID && rate[end + 1] >= 0.5 * steepest) ++end;
      const double from = i * dt, to = (end + 1) * dt;
      // The observations at x that enclose the front: where more are needed.
      int on_front = 0;
      double before = 0.0, after = t_max;
      for (std::size_t r = 0; r < o.t.size(); ++r) {
        if (o.x[r] != x) continue;
        if (o.t[r] >= from && o.t[r] <= to) ++on_front;
        if (o.t[r] < from) before = std::max(before, o.t[r]);
        if (o.t[r] > to) after = std::min(after, o.t[r]);
      }
      if (on_front < 2) {
        return "at x = " + short_number(x) + " the front holds " + (on_front == 0 ? "no observation" : "one observation") +
               " (it passes between t = " + short_number(before) + " and " + short_number(after) +
               "): measure more often there, or ";
      }
      i = end;
    }
  }
  return "";
}

// The fitted parameters as options, "--D, --beta, --alpha".
std::string fitted_options(const FitOutcome& fit) {
  std::string s;
  for (const Parameter p : fit.fitted) s += (s.empty() ? "--" : ", --") + std::string(parameter_name(p));
  return s;
}

// Residuals above the models' rounding somewhere; false for data fitted to it.
bool above_rounding(const Observations& o, const FitOutcome& fit) {
  double largest = 0.0;
  for (std::size_t i = 0; i < o.c.size() && i < fit.model_c.size(); ++i) {
    largest = std::max(largest, std::fabs(o.c[i] - fit.model_c[i]));
  }
  return largest > MODEL_ROUNDING * fit.residual_scale;
}

// The first of runs whose test (the runs test's p or the sign test's) falls below
// MISFIT_P, where some residual stands above the models' rounding; nullptr when none does.
const ResidualRuns* first_misfit(const Observations& o, const FitOutcome& fit, const std::vector<ResidualRuns>& runs,
                                 double ResidualRuns::*test) {
  if (!above_rounding(o, fit)) return nullptr;
  for (const ResidualRuns& r : runs) {
    if (r.*test < MISFIT_P) return &r;
  }
  return nullptr;
}

// A minimum that no start but the one carried on reached, whose residuals follow a curve's
// shape or lie nearly all on one side of it: another minimum may lie lower; "" otherwise.
// The minimum of a model that does not fit the data, as unique as any, is reached from several.
std::string doubtful_minimum(const Observations& o, const FitOutcome& fit, const FitStatistics& s) {
  if (fit.global.starts == 0 || fit.global.reached > 1) return "";
  std::string shape;
  const ResidualRuns* r = systematic_residuals(o, fit, s.runs);
  if (r != nullptr) {
    shape = "follow the curve's shape (they change sign " + std::to_string(r->sign_changes) + " times in " +
            std::to_string(r->n) + " observations)";
  } else if ((r = first_misfit(o, fit, s.runs, &ResidualRuns::signs_p)) != nullptr) {
    // Nearly all on one side: the runs test has little power there (a few signs of one kind
    // among many make few runs by chance too), while such a split tells as much.
    const bool most_above = 2 * r->above > r->n;
    shape = "lie nearly all on one side of the curve (" + std::to_string(most_above ? r->above : r->n - r->above) +
            " of " + std::to_string(r->n) + " observations " + (most_above ? "above" : "below") + " it)";
  } else {
    return "";
  }
  return "the residuals at " + std::string(r->profile ? "t" : "x") + " = " + short_number(r->at) + " " + shape +
         " and " + (fit.global.reached == 0 ? "none" : "only one") + " of the " + std::to_string(fit.global.starts) +
         " starts reached this minimum: it may be a local one; give starting values near those you expect (" +
         fitted_options(fit) + "), or give some of them and leave them out of --fit";
}

// A start's short fit that ended within this part of each parameter's scale of the
// reported values reached its minimum (global_fit.h).
constexpr double SAME_MINIMUM = 1e-3;

// A start whose short fit ended below the profiles' level (profile_intervals.h) but outside
// a parameter's profile interval by more than INTERVALS_DIFFER of its width: the values
// that fit as well as the level allows then lie apart, in another valley the profile
// never reached, and the interval is not to trust; "" when no start did.
// Data fitted to the model's rounding have intervals as narrow as the rounding
// (profile_intervals.h), and a start that reached the same minimum ends within a thousandth
// of each parameter's scale of it (global_fit.h): neither is another valley.
std::string rival_minimum(const FitOutcome& fit, const FitStatistics& s) {
  const double p = static_cast<double>(fit.fitted.size());
  if (!(s.rmse > ROUNDING_RESIDUAL * fit.residual_scale)) return "";
  // The joint region's level (an F test of all p together), not the profiles' of one: a
  // valley with values that fit about as well, though not within one interval's level,
  // is as much a sign that these data do not determine the values.
  const double rest = static_cast<double>(s.n) - p;
  if (!(rest > 0.0)) return "";
  const double level = s.ssq * (1.0 + p / rest * gsl_cdf_fdist_Pinv(0.95, p, rest));
  const StartsSummary& g = fit.global;
  for (std::size_t e = 0; e < g.ends.size() && e < g.end_ssq.size(); ++e) {
    if (!(g.end_ssq[e] <= level)) continue;
    for (std::size_t j = 0; j < fit.fitted.size() && j < s.profile.size(); ++j) {
      const Parameter q = fit.fitted[j];
      const double value = value_of(g.ends[e], q), low = s.profile[j].low, high = s.profile[j].high;
      const double margin = INTERVALS_DIFFER * (high - low);
      const double scale = j < fit.parameter_scale.size() ? fit.parameter_scale[j] : 0.0;
      const bool same = std::fabs(value - value_of(fit.values, q)) <= SAME_MINIMUM * scale;
      if (same || (value >= low - margin && value <= high + margin)) continue;
      std::string at;
      for (const Parameter r : fit.fitted) {
        at += (at.empty() ? "" : ", ") + std::string(parameter_name(r)) + " = " + short_number(value_of(g.ends[e], r));
      }
      const std::string name(parameter_name(q));
      return "not determined: a start ended at " + at + ", outside " + name + "'s interval [" + short_number(low) +
             ", " + short_number(high) + "], with a residual sum of squares within the 95 % region of the fitted values " +
             "together: the data do not " +
             "tell the two apart; give --" + name + " and leave " + name +
             " out of --fit, or measure more often or at more positions";
    }
  }
  return "";
}

}  // namespace

const ResidualRuns* systematic_residuals(const Observations& o, const FitOutcome& fit,
                                         const std::vector<ResidualRuns>& runs) {
  return first_misfit(o, fit, runs, &ResidualRuns::p);
}

bool misses_shape(const Observations& o, const FitOutcome& fit) {
  std::vector<double> residuals(o.c.size());
  for (std::size_t i = 0; i < o.c.size(); ++i) residuals[i] = o.c[i] - fit.model_c[i];
  return systematic_residuals(o, fit, residual_runs(o, residuals)) != nullptr;
}

std::string undetermined_parameter(const Observations& o, const FitOutcome& fit, const FitStatistics& s) {
  for (std::size_t j = 0; j < fit.fitted.size() && j < s.profile.size(); ++j) {
    const bool low = std::isnan(s.profile[j].low), high = std::isnan(s.profile[j].high);
    if (!low && !high) continue;
    const std::string name(parameter_name(fit.fitted[j]));
    // beta up to 1 and alpha without end are the equilibrium model: data that do not bound
    // them there show no nonequilibrium.
    if (high && fit.fitted[j] == Parameter::beta) {
      return "not determined: beta is not bounded from above, so it cannot be told from 1: " + std::string(NO_NONEQUILIBRIUM);
    }
    if (high && fit.fitted[j] == Parameter::alpha) {
      return "not determined: alpha is not bounded from above, so an exchange fast enough to be at equilibrium fits as "
             "well: " + std::string(NO_NONEQUILIBRIUM);
    }
    const std::string fix = "give --" + name + " and leave " + name + " out of --fit";
    // The spread of a front is what D sets: a front between the observations leaves it free.
    const std::string front = fit.fitted[j] == Parameter::D ? unobserved_front(o, fit) : "";
    return "not determined: the data do not bound " + name + (low && high ? " on either side" : low ? " from below" : " from above") +
           "; " + (front.empty() ? fix + ", or measure more often or at more positions" : front + fix);
  }
  return rival_minimum(fit, s);
}

std::string contradicted_options(const Observations& o, const FitOutcome& fit) {
  for (const auto test : {falling_curve, rising_and_falling, above_inlet}) {
    const std::string found = test(o, fit);
    if (!found.empty()) return found;
  }
  return "";
}

bool at_bound(const FitOutcome& fit, Parameter p) {
  const auto at = std::find(fit.fitted.begin(), fit.fitted.end(), p);
  return at != fit.fitted.end() && fit.at_bound.size() == fit.fitted.size() &&
         fit.at_bound[static_cast<std::size_t>(at - fit.fitted.begin())];
}

bool set_aside_at_equilibrium(const FitOutcome& fit, const FitStatistics& s) {
  if (s.identifiable || s.dependent.empty() || !at_bound(fit, Parameter::beta)) return false;
  // At beta = 1 the second region has no capacity: neither alpha, k2 nor beta's first
  // change moves the model.
  for (const Parameter p : s.dependent) {
    if (p != Parameter::alpha && p != Parameter::k2 && p != Parameter::beta) return false;
  }
  return true;
}

std::string bound_notes(const FitOutcome& fit, const FitStatistics& s) {
  std::string notes;
  for (const Parameter p : fit.fitted) {
    if (!at_bound(fit, p)) continue;
    switch (p) {
      case Parameter::beta:
        if (!set_aside_at_equilibrium(fit, s)) {
          notes += "note: beta is at its bound 1: " + std::string(NO_NONEQUILIBRIUM) + "\n";
        }
        break;
      case Parameter::v: notes += "note: v is at its bound 0: the data show no flow, only dispersion\n"; break;
      case Parameter::k:
        notes += fit.model.kind == TransportModel::nonequilibrium && !fit.model.k2_follows_k
                     ? "note: k is at its bound 0: the data show no decay in the first region\n"
                     : "note: k is at its bound 0: the data show no decay; leave k out of --fit\n";
        break;
      case Parameter::k2: notes += "note: k2 is at its bound 0: the data show no decay in the second region\n"; break;
      default: break;
    }
  }
  return notes;
}

std::string fit_verdict(const Observations& o, const FitOutcome& fit, const FitStatistics& s) {
  const std::string contradiction = contradicted_options(o, fit);
  if (!contradiction.empty()) return "the fit failed: " + contradiction;
  const std::string bad = bad_fit(o, fit, s);
  if (!bad.empty()) return "the fit failed: " + bad;
  if (set_aside_at_equilibrium(fit, s)) {
    // beta = 1 is the equilibrium model, which has no exchange and no second region.
    return "not identifiable: beta is at its bound 1, the equilibrium model, which has no exchange to fit: " +
           std::string(NO_NONEQUILIBRIUM);
  }
  if (!s.identifiable) {
    const std::string what =
        s.dependent.size() == 1
            ? std::string(parameter_name(s.dependent[0])) + " does not change the model at these observations"
            : names_in_words(s.dependent) + " cannot be told apart by these data";
    return "not identifiable: " + what + " (J^T J is singular); the values are the best found, without errors; give " +
           (s.dependent.size() == 1 ? "it a value" : "one of them a value") + " instead of fitting it";
  }
  if (const std::string doubt = doubtful_minimum(o, fit, s); !doubt.empty()) return "the fit is doubtful: " + doubt;
  return "";
}

}  // namespace ade1d
