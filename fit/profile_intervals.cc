#include "fit/profile_intervals.h"

#include <gsl/gsl_linalg.h>

#include <algorithm>
#include <cmath>

namespace ade1d {

namespace {

// The refits of the profile: each from the values of the last, in few iterations.
constexpr std::size_t PROFILE_ITERATIONS = 50;
// A refit's gradient test: its values within this part of a standard error of its minimum,
// where its sum of squares exceeds the minimum by about p o^2 s^2 (o this offset, s^2 the
// residual variance) and moves an end of the interval by about p o^2 / (2 t) standard
// errors, 5e-5 for two parameters at t = 2: an eightieth of PROFILE_TOLERANCE's part of the
// width, and a refit of one or two steps from the ridge instead of four or five.
constexpr double PROFILE_OFFSET = 1e-2;
// How far beyond the level's predicted crossing a trial below it aims next.
constexpr double BEYOND = 1.1;

struct Profile {
  const Observations* o = nullptr;
  FitSetup setup;             // the fit's parameters, less the one held
  Parameter held = Parameter::v;
  double residual_scale = 1.0;
  double level = 0.0;         // the F-based level of the sum, in the same units
};

// The sum the fit minimises: the residuals times their weights (residual_weights, over the
// largest of them, as the fit has them), in units of the residual scale.
double scaled_ssq(const Observations& o, const std::vector<double>& model_c, double scale) {
  const std::vector<double> w = residual_weights(o);
  const double largest = *std::max_element(w.begin(), w.end());
  double sum = 0.0;
  for (std::size_t i = 0; i < o.c.size(); ++i) {
    const double r = (o.c[i] / scale - model_c[i] / scale) * (w[i] / largest);
    sum += r * r;
  }
  return sum;
}

bool bounded_at_zero(Parameter p) { return p == Parameter::v || p == Parameter::k; }
bool positive(Parameter p) { return p == Parameter::D || p == Parameter::pulse; }

// A refit of the profile: the held value and where the others ended.
struct Refit {
  double value = 0.0;
  ModelParameters values;
};

// Where the refit at value starts: the others moved along the profile from the nearest
// refits, by the slope between the last two of this side, or before that by the slope the
// fit's Jacobian gives (ridge: the others' change per unit of the held parameter, the
// least-squares solution of J_others d = -J_held); the nearest refit's values where the
// line leaves the model's domain, takes a positive parameter to 0 or below, or a fitted lag
// to its bound (lag_bound).
ModelParameters start_at(const Profile& pr, const std::vector<Refit>& refits, const std::vector<double>& ridge, double value) {
  const Refit& last = refits.back();
  ModelParameters nearest = last.values, start = last.values;
  value_of(nearest, pr.held) = value;
  const std::vector<Parameter> others = fitted_parameters(pr.setup);
  for (std::size_t j = 0; j < others.size(); ++j) {
    double slope = ridge[j];
    if (refits.size() >= 2) {
      const Refit& before = refits[refits.size() - 2];
      slope = (value_of(last.values, others[j]) - value_of(before.values, others[j])) / (last.value - before.value);
    }
    double& other = value_of(start, others[j]);
    const double moved = other + slope * (value - last.value);
    if (!std::isfinite(moved) || (other > 0.0 && !(moved > 0.0))) return nearest;
    other = moved;
  }
  value_of(start, pr.held) = value;
  FitSetup from = pr.setup;
  from.values = start;  // the bound depends on the initial value, as the refit's will
  const bool lag_allowed = !is_fitted(pr.setup, Parameter::lag) || start.lag < lag_bound(*pr.o, from);
  return model_defined(pr.setup.model, start) && lag_allowed ? start : nearest;
}

// The residual sum of squares (in units of the residual scale) with the held parameter
// at value and the others refitted from start; NaN where the refit fails.
double profile_ssq(Profile& pr, const ModelParameters& start, std::vector<Refit>& refits) {
  pr.setup.values = start;
  if (!model_defined(pr.setup.model, start)) return NAN;
  const double value = value_of(start, pr.held);
  if (fitted_parameters(pr.setup).empty()) {
    refits.push_back({value, start});
    return scaled_ssq(*pr.o, prepared_model_values(prepare_model(pr.setup.model, start), pr.o->x, pr.o->t),
                      pr.residual_scale);
  }
  const FitOutcome f = fit_observations(*pr.o, pr.setup, start, PROFILE_ITERATIONS, false, PROFILE_OFFSET);
  if (!f.produced) return NAN;
  refits.push_back({value, f.values});
  return scaled_ssq(*pr.o, f.model_c, pr.residual_scale);
}

// The bracket of a side, in the root deviance r = sqrt(ssq - best) against its level
// sqrt(level - best): the last point below the level and the first above, with g = r - level
// at each; the side kept twice running has its g halved (Illinois).
struct Bracket {
  double inside = 0.0, g_inside = -1.0;
  double outside = NAN, g_outside = NAN;
  int kept = 0;
  void place(double trial, double g) {
    if (g >= 0.0) {
      outside = trial;
      g_outside = g;
      if (kept == -1) g_inside *= 0.5;
      kept = -1;
    } else {
      inside = trial;
      g_inside = g;
      if (kept == 1) g_outside *= 0.5;
      kept = 1;
    }
  }
  double secant() const { return inside - g_inside * (outside - inside) / (g_outside - g_inside); }
};

// One side: from the estimate out along direction (+1 or -1). Near the estimate the sum of
// squares is about quadratic in the held value, so the root deviance is about linear in
// it, |value - estimate| / se times the residual standard deviation: the first trial is
// where the Wald interval ends (t_quantile se away), each later one a little beyond where
// the line through the estimate and the farthest point below the level meets the level,
// until the level is passed, then by regula falsi between the last point below and the
// first above, until a trial is within the tolerance of the next.
double side(Profile& pr, const ModelParameters& best, double best_ssq, double se, double t_quantile,
            const std::vector<double>& ridge, int direction) {
  const double estimate = value_of(best, pr.held);
  const double floor = bounded_at_zero(pr.held) ? 0.0 : -INFINITY;
  const double target = std::sqrt(std::max(pr.level - best_ssq, 0.0));
  const double tolerance = PROFILE_TOLERANCE * 2.0 * se;
  Bracket b{estimate, -target};
  std::vector<Refit> refits = {{estimate, best}};
  double step = t_quantile * se, trial = estimate + direction * step;
  for (int refits_made = 0; refits_made < PROFILE_REFITS; ++refits_made) {
    if (stopped(pr.setup)) return NAN;
    if (positive(pr.held) && trial <= 0.0) trial = 0.5 * b.inside;
    if (trial < floor) trial = floor;
    const double ssq = profile_ssq(pr, start_at(pr, refits, ridge, trial), refits);
    if (!std::isfinite(ssq)) return NAN;
    const double g = std::sqrt(std::max(ssq - best_ssq, 0.0)) - target;
    b.place(trial, g);
    if (g < 0.0 && trial == floor) return floor;  // below the level all the way to the bound
    double next;
    if (std::isnan(b.outside)) {
      // Just beyond where the line through the estimate and this point meets the level, so
      // that the next point most likely brackets it closely; at most twice as far out
      // where the profile is flat (or the step too small to change the model).
      const double rise = g + target;
      step = rise > 0.0 ? std::min(BEYOND * step * target / rise, 2.0 * step) : 2.0 * step;
      next = estimate + direction * step;
    } else {
      next = b.secant();
      if (std::fabs(next - trial) <= tolerance || std::fabs(b.outside - b.inside) <= tolerance) return next;
    }
    trial = next;
  }
  return NAN;
}

// The ridge of held parameter j: the change of each other fitted parameter, in their order,
// per unit change of it, from the fit's Jacobian (n rows, p columns); 0s where it is missing
// or singular.
std::vector<double> ridge_of(const FitOutcome& fit, std::size_t n, std::size_t j) {
  const std::size_t p = fit.fitted.size();
  std::vector<double> slope(p - 1, 0.0);
  if (p < 2 || fit.jacobian.size() != n * p) return slope;
  std::vector<double> others, held(n), tau(p - 1), residual(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < p; ++k)
      if (k != j) others.push_back(fit.jacobian[i * p + k]);
    held[i] = -fit.jacobian[i * p + j];
  }
  gsl_matrix_view a = gsl_matrix_view_array(others.data(), n, p - 1);
  gsl_vector_view t = gsl_vector_view_array(tau.data(), p - 1), b = gsl_vector_view_array(held.data(), n);
  gsl_vector_view x = gsl_vector_view_array(slope.data(), p - 1), r = gsl_vector_view_array(residual.data(), n);
  gsl_error_handler_t* previous = gsl_set_error_handler_off();
  const bool solved = gsl_linalg_QR_decomp(&a.matrix, &t.vector) == GSL_SUCCESS &&
                      gsl_linalg_QR_lssolve(&a.matrix, &t.vector, &b.vector, &x.vector, &r.vector) == GSL_SUCCESS;
  gsl_set_error_handler(previous);
  if (!solved || !std::all_of(slope.begin(), slope.end(), [](double d) { return std::isfinite(d); }))
    std::fill(slope.begin(), slope.end(), 0.0);
  return slope;
}

}  // namespace

std::vector<ProfileInterval> profile_intervals(const Observations& o, const FitOutcome& fit,
                                               const std::vector<double>& std_error, double t_quantile) {
  const std::size_t n = o.t.size(), p = fit.fitted.size();
  const double best_ssq = scaled_ssq(o, fit.model_c, fit.residual_scale);
  const double level = best_ssq * (1.0 + t_quantile * t_quantile / static_cast<double>(n - p));
  std::vector<ProfileInterval> out;
  // Data fitted to the model's rounding (data without noise): the sum's rise to the level is
  // rounding too, and no refit can find where it crosses; the Wald interval's ends, as wide
  // as the rounding allows, stand for the profile's.
  if (best_ssq <= static_cast<double>(n) * ROUNDING_RESIDUAL * ROUNDING_RESIDUAL) {
    for (std::size_t j = 0; j < p; ++j) {
      const double estimate = value_of(fit.values, fit.fitted[j]), half = t_quantile * std_error[j];
      out.push_back({bounded_at_zero(fit.fitted[j]) ? std::max(estimate - half, 0.0) : estimate - half, estimate + half});
    }
    return out;
  }
  for (std::size_t j = 0; j < p; ++j) {
    Profile pr;
    pr.o = &o;
    pr.held = fit.fitted[j];
    pr.residual_scale = fit.residual_scale;
    pr.level = level;
    pr.setup.model = fit.model;
    pr.setup.stop = fit.stop;
    for (const Parameter f : fit.fitted) {
      pr.setup.fitted[static_cast<std::size_t>(f)] = f != pr.held;
      pr.setup.given[static_cast<std::size_t>(f)] = true;
    }
    const std::vector<double> ridge = ridge_of(fit, n, j);
    out.push_back({side(pr, fit.values, best_ssq, std_error[j], t_quantile, ridge, -1),
                   side(pr, fit.values, best_ssq, std_error[j], t_quantile, ridge, 1)});
  }
  return out;
}

}  // namespace ade1d
