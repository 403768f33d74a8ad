#include "fit/global_fit.h"

#include <algorithm>
#include <cmath>

#include "fit/fit_verdict.h"
#include "fit/start_values.h"

namespace ade1d {

namespace {

// Two short fits ended at the same values when each fitted parameter agrees to this part
// of its scale.
constexpr double SAME_VALUES = 1e-3;
// The lag's spread, a part of the time at which the data rise.
constexpr double LAG_SHIFT = 0.3;
// Where the final fit's residuals still follow the curve's shape, so many more of the
// short fits that ended elsewhere are carried on to convergence too.
constexpr std::size_t MORE_FINAL_FITS = 3;
// A short fit still descending within this factor of the best one's sum of squares, and
// OTHER_VALLEY of a parameter's scale away from the final values in some parameter (a
// factor 2 of D or alpha, beta by itself), is carried on too.
constexpr double RIVAL_FACTOR = 10.0;
constexpr double OTHER_VALLEY = 1.0;

// The spread of the starts: the power of the factor for v, D, k and pulse, the multiple
// of LAG_SHIFT of the lag bound (least_squares.h) added to the lag, the power of the
// factor for R, the multiple of BETA_SHIFT added to beta's logit and the power of
// SPREAD_ALPHA for alpha. A later clock is a later arrival, which a lower v or a larger R
// explains too: the lag moves with v and against R.
constexpr int SPREAD[][8] = {{1, 0, 0, 0, 1, -1, 0, 1},   {-1, 0, 0, 0, -1, 1, 0, -1}, {0, 1, 0, 0, 1, -1, 1, 0},
                             {0, -1, 0, 0, -1, 1, -1, 0}, {1, 1, -1, 1, 0, 0, 1, 1},   {-1, -1, 1, -1, 0, 0, -1, -1},
                             {1, -1, 1, -1, 1, -1, 1, -1}, {-1, 1, -1, 1, -1, 1, -1, 1}, {0, 0, 1, 1, 1, 0, 0, 1},
                             {0, 0, -1, -1, 0, 0, 0, -1}};

double factor_for(Parameter p, const int* powers) {
  switch (p) {
    case Parameter::v: return std::pow(SPREAD_NARROW, powers[0]);
    case Parameter::D: return std::pow(SPREAD_WIDE, powers[1]);
    case Parameter::k: return std::pow(SPREAD_WIDE, powers[2]);
    case Parameter::pulse: return std::pow(SPREAD_NARROW, powers[3]);
    case Parameter::R: return std::pow(SPREAD_R, powers[5]);
    case Parameter::alpha: return std::pow(SPREAD_ALPHA, powers[7]);
    case Parameter::k2: return std::pow(SPREAD_WIDE, powers[2]);
    case Parameter::beta:
    case Parameter::inlet:
    case Parameter::initial:
    case Parameter::lag: break;
  }
  return 1.0;
}

// beta moved by `shift` in its logit, ln(beta / (1 - beta)), so that it stays in (0, 1); a
// start at the bound 1 moves from just below it. alpha follows by ((1 - beta') / (1 -
// beta))^2, which keeps the second region's part of the variance, 2 mu1 (1 - beta)^2 R^2 /
// alpha (curve_moments.h): the spread stays in the valley of the curve's width.
void spread_beta(ModelParameters& values, double shift, bool alpha_fitted) {
  const double beta = std::min(values.beta, 1.0 - BETA_FROM_BOUND);
  const double moved = 1.0 / (1.0 + std::exp(-(std::log(beta / (1.0 - beta)) + shift)));
  if (alpha_fitted) values.alpha *= ((1.0 - moved) / (1.0 - beta)) * ((1.0 - moved) / (1.0 - beta));
  values.beta = moved;
}

std::vector<ModelParameters> starts_for(const Observations& o, const FitSetup& s, const ModelParameters& start) {
  std::vector<ModelParameters> starts = {start, heuristic_start_values(o, s)};
  const std::vector<Parameter> fitted = fitted_parameters(s);
  const double bound = is_fitted(s, Parameter::lag) ? lag_bound(o, s) : INFINITY;
  for (const auto& powers : SPREAD) {
    ModelParameters spread = start;
    for (const Parameter p : fitted) value_of(spread, p) *= factor_for(p, powers);
    if (is_fitted(s, Parameter::beta) && powers[6] != 0) {
      spread_beta(spread, powers[6] * BETA_SHIFT, is_fitted(s, Parameter::alpha));
    }
    if (std::isfinite(bound)) spread.lag = std::min(start.lag + powers[4] * LAG_SHIFT * bound, 0.5 * (start.lag + bound));
    starts.push_back(spread);
  }
  // A parameter at 0 is not spread; a start met before is left out.
  std::vector<ModelParameters> distinct;
  for (const ModelParameters& candidate : starts) {
    const auto same = [&](const ModelParameters& m) {
      return std::all_of(fitted.begin(), fitted.end(), [&](Parameter p) { return value_of(m, p) == value_of(candidate, p); });
    };
    if (model_defined(s.model, candidate) && std::none_of(distinct.begin(), distinct.end(), same)) {
      distinct.push_back(candidate);
    }
  }
  return distinct;
}

// The residual sum of squares in units of the residual scale.
double scaled_ssq(const Observations& o, const FitOutcome& f) {
  double sum = 0.0;
  for (std::size_t i = 0; i < o.c.size(); ++i) {
    const double r = o.c[i] / f.residual_scale - f.model_c[i] / f.residual_scale;
    sum += r * r;
  }
  return std::isfinite(sum) ? sum : INFINITY;
}

// The residual sum of squares of w (c - C), w the residual weights.
double weighted_ssq(const Observations& o, const std::vector<double>& weight, const FitOutcome& f) {
  double sum = 0.0;
  for (std::size_t i = 0; i < o.c.size(); ++i) {
    const double r = weight[i] * (o.c[i] - f.model_c[i]);
    sum += r * r;
  }
  return std::isfinite(sum) ? sum : INFINITY;
}

bool other_valley(const FitOutcome& a, const FitOutcome& b) {
  for (std::size_t j = 0; j < a.fitted.size(); ++j) {
    const Parameter p = a.fitted[j];
    if (std::fabs(value_of(a.values, p) - value_of(b.values, p)) > OTHER_VALLEY * b.parameter_scale[j]) return true;
  }
  return false;
}

bool same_values(const FitOutcome& a, const FitOutcome& b) {
  for (std::size_t j = 0; j < a.fitted.size(); ++j) {
    const Parameter p = a.fitted[j];
    if (!(std::fabs(value_of(a.values, p) - value_of(b.values, p)) <= SAME_VALUES * b.parameter_scale[j])) return false;
  }
  return true;
}

}  // namespace

FitOutcome global_fit(const Observations& o, const FitSetup& s, const ModelParameters& start) {
  const std::vector<ModelParameters> starts = starts_for(o, s, start);
  std::vector<FitOutcome> short_fits;
  std::vector<double> ssq;
  std::size_t best = 0;
  for (const ModelParameters& from : starts) {
    if (stopped(s)) break;
    short_fits.push_back(fit_observations(o, s, from, SHORT_ITERATIONS, false));
    if (!short_fits.back().produced) return short_fits.back();
    ssq.push_back(scaled_ssq(o, short_fits.back()));
    if (ssq.back() < ssq[best]) best = ssq.size() - 1;
  }
  if (short_fits.empty()) return fit_observations(o, s, start);
  std::size_t sweeps = 0;
  for (const FitOutcome& f : short_fits) sweeps += f.sweeps;
  // A short fit may end where the final fit cannot start (alpha or beta at the end of the
  // range of a double, so 0): the next best then, and the refusal if none will do.
  std::vector<std::size_t> order(short_fits.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ssq[a] < ssq[b]; });
  FitOutcome out;
  std::size_t next = 0;
  for (; next < order.size(); ++next) {
    out = fit_observations(o, s, short_fits[order[next]].values);
    best = order[next];
    if (out.produced) break;
  }
  // A minimum that misses the curve's shape may be a local one (a lag taken up by a slower
  // front, an exchange too slow to show): the next best short fits that ended away from it
  // are carried on too, and the lowest minimum kept; the others, where converged, are other
  // minima as the short fits' are. Whatever the residuals, so is the best short fit still
  // descending in another valley within RIVAL_FACTOR of the best one's sum of squares: a
  // narrow valley that six iterations reach may lie above a wider one they do not.
  std::vector<double> other_minima;
  const bool missed = out.produced && misses_shape(o, out);
  std::size_t allowed = missed ? MORE_FINAL_FITS : 1;
  for (++next; out.produced && allowed > 0 && next < order.size(); ++next) {
    const FitOutcome& from = short_fits[order[next]];
    if (same_values(from, out)) continue;
    const bool rival = !from.converged && other_valley(from, out) && ssq[order[next]] <= RIVAL_FACTOR * ssq[order[0]];
    if (!missed && !rival) continue;
    --allowed;
    FitOutcome other = fit_observations(o, s, from.values);
    if (!other.produced) continue;
    if (scaled_ssq(o, other) < scaled_ssq(o, out)) {
      std::swap(out, other);
      best = order[next];
    }
    sweeps += other.sweeps;
    if (other.converged && !same_values(other, out)) other_minima.push_back(scaled_ssq(o, other));
    if (missed && !misses_shape(o, out)) break;
  }
  if (!out.produced) return out;
  out.sweeps += sweeps;
  out.iterations += short_fits[best].iterations;
  const double final_ssq = scaled_ssq(o, out);
  out.global.starts = short_fits.size();
  const std::vector<double> weight = residual_weights(o);
  for (const FitOutcome& f : short_fits) {
    out.global.ends.push_back(f.values);
    out.global.end_ssq.push_back(weighted_ssq(o, weight, f));
  }
  for (std::size_t i = 0; i < short_fits.size(); ++i) {
    if (same_values(short_fits[i], out)) {
      ++out.global.reached;
    } else if (short_fits[i].converged && ssq[i] > final_ssq) {
      const double ratio = final_ssq > 0.0 ? ssq[i] / final_ssq : INFINITY;
      if (!(ratio >= out.global.other_ratio)) out.global.other_ratio = ratio;
    }
  }
  for (const double other : other_minima) {
    const double ratio = final_ssq > 0.0 ? other / final_ssq : INFINITY;
    if (other > final_ssq && !(ratio >= out.global.other_ratio)) out.global.other_ratio = ratio;
  }
  return out;
}

}  // namespace ade1d
