#include "fit/profile_intervals.h"

#include <cmath>

namespace ade1d {

namespace {

// The refits of the profile: each from the values of the last, in few iterations.
constexpr std::size_t PROFILE_ITERATIONS = 50;

struct Profile {
  const Observations* o = nullptr;
  FitSetup setup;             // the fit's parameters, less the one held
  Parameter held = Parameter::v;
  ModelParameters last;       // where the last refit ended
  double residual_scale = 1.0;
  double level = 0.0;         // the F-based level of the sum, in the same units
};

double scaled_ssq(const Observations& o, const std::vector<double>& model_c, double scale) {
  double sum = 0.0;
  for (std::size_t i = 0; i < o.c.size(); ++i) {
    const double r = o.c[i] / scale - model_c[i] / scale;
    sum += r * r;
  }
  return sum;
}

// The residual sum of squares (in units of the residual scale) with the held parameter
// at value and the others refitted; NaN where the refit fails.
double profile_ssq(Profile& pr, double value) {
  ModelParameters start = pr.last;
  value_of(start, pr.held) = value;
  pr.setup.values = start;
  if (fitted_parameters(pr.setup).empty()) {
    std::vector<double> model_c(pr.o->t.size());
    if (!model_defined(pr.setup.model, start)) return NAN;
    for (std::size_t i = 0; i < model_c.size(); ++i) model_c[i] = model_concentration(pr.setup.model, start, pr.o->x[i], pr.o->t[i]);
    return scaled_ssq(*pr.o, model_c, pr.residual_scale);
  }
  const FitOutcome f = fit_observations(*pr.o, pr.setup, start, PROFILE_ITERATIONS, false);
  if (!f.produced) return NAN;
  pr.last = f.values;
  return scaled_ssq(*pr.o, f.model_c, pr.residual_scale);
}

bool bounded_at_zero(Parameter p) { return p == Parameter::v || p == Parameter::k; }
bool positive(Parameter p) { return p == Parameter::D || p == Parameter::pulse; }

// The bracket of a side: the last point below the level and the first above, with
// g = ssq - level at each; the side kept twice running has its g halved (Illinois).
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

// One side: from the estimate (g_best below the level) out along direction (+1 or -1),
// first by steps of the standard error that double until the level is passed, then by
// regula falsi between the last point below and the first above.
double side(Profile& pr, const ModelParameters& best, double g_best, double se, int direction) {
  const double estimate = value_of(best, pr.held);
  const double floor = bounded_at_zero(pr.held) ? 0.0 : -INFINITY;
  Bracket b{estimate, g_best};
  double step = se;
  int refits = 0;
  pr.last = best;
  while (std::isnan(b.outside)) {
    if (refits == PROFILE_REFITS) return NAN;
    double trial = estimate + direction * step;
    if (positive(pr.held) && trial <= 0.0) trial = 0.5 * b.inside;
    if (trial < floor) trial = floor;
    const double g = profile_ssq(pr, trial) - pr.level;
    ++refits;
    if (!std::isfinite(g)) return NAN;
    b.place(trial, g);
    if (g < 0.0 && trial == floor) return floor;  // below the level all the way to the bound
    step *= 2.0;
  }
  b.kept = 0;
  while (refits < PROFILE_REFITS && std::fabs(b.outside - b.inside) > PROFILE_TOLERANCE * 2.0 * se) {
    const double trial = b.secant();
    const double g = profile_ssq(pr, trial) - pr.level;
    ++refits;
    if (!std::isfinite(g)) return NAN;
    b.place(trial, g);
  }
  return b.secant();
}

}  // namespace

std::vector<ProfileInterval> profile_intervals(const Observations& o, const FitOutcome& fit,
                                               const std::vector<double>& std_error, double t_quantile) {
  const std::size_t n = o.t.size(), p = fit.fitted.size();
  const double best_ssq = scaled_ssq(o, fit.model_c, fit.residual_scale);
  const double level = best_ssq * (1.0 + t_quantile * t_quantile / static_cast<double>(n - p));
  std::vector<ProfileInterval> out;
  for (std::size_t j = 0; j < p; ++j) {
    Profile pr;
    pr.o = &o;
    pr.held = fit.fitted[j];
    pr.residual_scale = fit.residual_scale;
    pr.level = level;
    pr.setup.model = fit.model;
    for (const Parameter f : fit.fitted) {
      pr.setup.fitted[static_cast<std::size_t>(f)] = f != pr.held;
      pr.setup.given[static_cast<std::size_t>(f)] = true;
    }
    out.push_back({side(pr, fit.values, best_ssq - level, std_error[j], -1),
                   side(pr, fit.values, best_ssq - level, std_error[j], 1)});
  }
  return out;
}

}  // namespace ade1d
