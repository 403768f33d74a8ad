#include "fit/column_starts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "fit/curve_moments.h"
#include "fit/global_fit.h"
#include "fit/least_squares.h"

namespace ade1d {

namespace {

// The range of D / v searched, in parts of the position: Peclet numbers v x / D from
// 1e-2 to 1e6.
constexpr double LEAST_DISPERSIVITY = 1e-6;
constexpr double MOST_DISPERSIVITY = 1e2;
// The candidates of the second region: beta; alpha as omega = alpha x / v (besides those
// of the variance and of the tail); and D as a part of the equilibrium model's (which
// carries the whole variance), the first stage at FIRST_D_PART. Parts above 1 too: where
// the variance is largest near a Peclet number of 4 (equilibrium_transport) the
// equilibrium model's D may lie below the curve's even with the second region's share.
constexpr double BETA_CANDIDATES[] = {0.15, 0.3, 0.5, 0.7, 0.85};
constexpr double OMEGA_CANDIDATES[] = {0.1, 1.0, 10.0};
constexpr double D_PARTS[] = {2.0, 1.4, 1.0, 0.7, 0.35, 0.12, 0.04};
constexpr double FIRST_D_PART = 0.35;
// The fastest exchange a candidate may have, as omega: beyond it the curve is the
// equilibrium model's to within any data, and a fit started there finds no slope towards
// the exchange (the candidates of OMEGA_CANDIDATES and beta stand for it).
constexpr double MOST_OMEGA = 100.0;
// The tail: the last part of the times, and the least number of its points.
constexpr double TAIL_PART = 1.0 / 3.0;
constexpr std::size_t TAIL_POINTS = 3;
// A lag read off the means is made again this many times from the estimates it changes,
// and kept to this part of the time at which the data rise (lag_bound).
constexpr int LAG_ROUNDS = 3;
constexpr double LAG_PART_OF_BOUND = 0.9;

bool usable(double v) { return std::isfinite(v) && v > 0.0; }

bool open(const FitSetup& s, Parameter p) { return is_fitted(s, p) && !is_given(s, p); }

double median_of(std::vector<double> values, bool positive = true) {
  std::erase_if(values, [&](double v) { return positive ? !usable(v) : !std::isfinite(v); });
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const std::size_t m = values.size() / 2;
  return values.size() % 2 == 1 ? values[m] : 0.5 * (values[m - 1] + values[m]);
}

// The root of f(a) = target numbered `which` from 0 (the last where there are fewer) for a
// from lo to hi, on a logarithmic scan, each crossing refined by bisection; NaN when f
// never crosses it.
double root_of(const std::function<double(double)>& f, double target, double lo, double hi, int which = 0) {
  constexpr int SCAN = 48, BISECTIONS = 50;
  double a = lo, fa = f(lo) - target, found = NAN;
  for (int i = 1; i <= SCAN; ++i) {
    const double b = lo * std::pow(hi / lo, static_cast<double>(i) / SCAN);
    const double fb = f(b) - target;
    if (std::isfinite(fa) && std::isfinite(fb) && (fa <= 0.0) != (fb <= 0.0)) {
      double left = a, right = b, f_left = fa;
      for (int j = 0; j < BISECTIONS; ++j) {
        const double m = std::sqrt(left * right), fm = f(m) - target;
        if ((fm <= 0.0) == (f_left <= 0.0)) {
          left = m;
          f_left = fm;
        } else {
          right = m;
        }
      }
      found = std::sqrt(left * right);
      if (which-- == 0) return found;
    }
    a = b;
    fa = fb;
  }
  return found;
}

// The a from lo to hi at which f is largest, on the logarithmic scan of root_of.
double largest_at(const std::function<double(double)>& f, double lo, double hi) {
  constexpr int SCAN = 48;
  double best = NAN, largest = -INFINITY;
  for (int i = 0; i <= SCAN; ++i) {
    const double a = lo * std::pow(hi / lo, static_cast<double>(i) / SCAN), fa = f(a);
    if (fa > largest) {
      largest = fa;
      best = a;
    }
  }
  return best;
}

// The response's moments at one position, the curve's less the inlet's, and the rate at
// which the curve nears its last level at the end of the data.
struct PositionMoments {
  double x = 0.0;
  Moments m;
  double tail_rate = NAN;
};

// The slope of ln y over the last TAIL_PART of the times, negated, where y, the curve's
// distance from its last level, stays above 0 there; NaN where it does not fall. Late in a
// curve with a slow second region the first region is flushed and the second releases
// its solute at the rate alpha / ((1 - beta) R).
double tail_rate(const std::vector<double>& t, const std::vector<double>& y) {
  const double from = t.back() - TAIL_PART * (t.back() - t.front());
  double n = 0.0, st = 0.0, sl = 0.0, stt = 0.0, stl = 0.0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] < from) continue;
    if (!(y[i] > 0.0)) return NAN;
    const double l = std::log(y[i]);
    n += 1.0;
    st += t[i];
    sl += l;
    stt += t[i] * t[i];
    stl += t[i] * l;
  }
  const double spread = n * stt - st * st;
  if (n < TAIL_POINTS || !(spread > 0.0)) return NAN;
  const double rate = -(n * stl - st * sl) / spread;
  return rate > 0.0 ? rate : NAN;
}

// The integrals of y, t y and t^2 y over t >= 0 of a curve sampled at increasing t (at
// t = 0 it is y0) by the trapezoid rule, and beyond the last sample T, where rate is
// finite, of its tail y(T) e^(-rate (t - T)).
struct Integrals {
  double m0 = 0.0, m1 = 0.0, m2 = 0.0;
};

Integrals integrals(const std::vector<double>& t, const std::vector<double>& y, double y0, double rate) {
  Integrals out;
  double a = 0.0, ya = y0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const double h = t[i] - a;
    if (h > 0.0) {
      out.m0 += 0.5 * h * (ya + y[i]);
      out.m1 += 0.5 * h * (a * ya + t[i] * y[i]);
      out.m2 += 0.5 * h * (a * a * ya + t[i] * t[i] * y[i]);
      a = t[i];
      ya = y[i];
    }
  }
  if (usable(rate) && !t.empty()) {
    const double T = a, l = 1.0 / rate;
    out.m0 += ya * l;
    out.m1 += ya * (T * l + l * l);
    out.m2 += ya * (T * T * l + 2.0 * T * l * l + 2.0 * l * l * l);
  }
  return out;
}

// The moments of the response's curve: of a pulse (a history that ends at 0) the curve
// itself; of a step without decay the curve's distance below 1 over time, whose integral
// is the mean and twice its first moment the second moment about 0, so that a long tail
// counts whole, and its tail beyond the data; with decay, whose plateau lies below 1,
// the rise of rise_moments.
Moments curve_response(const std::vector<double>& t, const std::vector<double>& c, const std::vector<double>& distance,
                       bool pulse, bool decays, double rate) {
  if (pulse) {
    const Integrals m = integrals(t, c, 0.0, rate);
    if (!(m.m0 > 0.0)) return {m.m0, NAN, NAN};
    const double mean = m.m1 / m.m0;
    return {m.m0, mean, m.m2 / m.m0 - mean * mean};
  }
  if (decays) return rise_moments(t, c, 0.0);
  const Integrals m = integrals(t, distance, 1.0, rate);
  return {1.0, m.m0, 2.0 * m.m1 - m.m0 * m.m0};
}

std::vector<PositionMoments> response_moments(const Observations& o, const FitSetup& s, const ModelParameters& start) {
  const std::vector<InletLevel> levels = inlet_levels(s.model, start);
  const Moments inlet = inlet_moments(levels);
  const double last = levels.back().level;
  // A history that ends at 0 is compared as a distribution, one that ends at a level by
  // its rise to that level.
  const double height = last == 0.0 ? start.inlet : last * start.inlet - start.initial;
  std::map<double, std::vector<std::pair<double, double>>> by_position;
  for (std::size_t i = 0; i < o.t.size(); ++i) by_position[o.x[i]].emplace_back(o.t[i], o.c[i]);
  std::vector<PositionMoments> out;
  if (!(std::fabs(height) > 0.0) || !std::isfinite(inlet.mean)) return out;
  for (auto& [x, rows] : by_position) {
    if (!(x > 0.0) || rows.size() < 3) continue;
    std::sort(rows.begin(), rows.end());
    std::vector<double> t, c, distance;
    for (const auto& [ti, ci] : rows) {
      t.push_back(ti - start.lag);
      c.push_back((ci - start.initial) / height);
      distance.push_back(last == 0.0 ? c.back() : 1.0 - c.back());
    }
    const double rate = tail_rate(t, distance);
    const bool decays = start.k > 0.0 || is_fitted(s, Parameter::k);
    const Moments m = curve_response(t, c, distance, last == 0.0, decays, rate);
    const Moments r{m.mass / inlet.mass, m.mean - inlet.mean, m.variance - inlet.variance};
    if (usable(r.mean) && usable(r.variance)) out.push_back({x, r, rate});
  }
  return out;
}

// The equilibrium model's response without decay at v = 1 and R = 1, D = d: R / v scales
// its time, so its mean and variance by R / v and its square.
Moments reference_moments(const FitSetup& s, const ModelParameters& start, double x, double d) {
  ColumnModel model = s.model;
  model.kind = TransportModel::equilibrium;
  ModelParameters unit = start;
  unit.v = 1.0;
  unit.R = 1.0;
  unit.D = d;
  unit.k = 0.0;
  return column_impulse_moments(model, unit, x);
}

// The equilibrium model's v, D and R read off one position's moments.
struct Transport {
  double v = NAN, D = NAN, R = NAN;
};

Transport equilibrium_transport(const FitSetup& s, const ModelParameters& start, const PositionMoments& p, int branch) {
  const bool v_open = open(s, Parameter::v), R_open = open(s, Parameter::R), D_open = open(s, Parameter::D);
  const double x = p.x, mean = p.m.mean, variance = p.m.variance;
  Transport e{start.v, start.D, start.R};
  const auto reference = [&](double d) { return reference_moments(s, start, x, d); };
  double d = start.D / start.v;
  if (D_open && !v_open && !R_open) {
    // The time scale is known: the variance alone, which on a finite column with a
    // concentration inlet is largest near a Peclet number of 4 (dispersion then fills the
    // column from the inlet), so that two D give it: `branch` says which.
    // A variance above the largest the model gives (the second region's share) leaves D as
    // start has it, the front's, or on the second branch takes the D of that largest, the
    // nearest the model comes.
    const double scale = start.R / start.v;
    const auto model_variance = [&](double a) { return reference(a).variance; };
    d = root_of(model_variance, variance / (scale * scale), LEAST_DISPERSIVITY * x, MOST_DISPERSIVITY * x, branch);
    if (!usable(d) && branch > 0) d = largest_at(model_variance, LEAST_DISPERSIVITY * x, MOST_DISPERSIVITY * x);
  } else if (D_open) {
    d = root_of(
        [&](double a) {
          const Moments r = reference(a);
          return r.variance / (r.mean * r.mean);
        },
        variance / (mean * mean), LEAST_DISPERSIVITY * x, MOST_DISPERSIVITY * x);
  } else if (v_open) {
    // D given: d depends on the v sought.
    for (int round = 0; round < 10 && usable(e.v); ++round) e.v = e.R * reference(start.D / e.v).mean / mean;
    d = start.D / e.v;
  }
  if (!usable(d)) return {NAN, NAN, NAN};
  const double scale = mean / reference(d).mean;  // R / v
  if (R_open && !v_open) e.R = scale * start.v;
  if (v_open) e.v = e.R / scale;
  if (D_open) e.D = d * e.v;
  return e;
}

double weighted_ssq(const Observations& o, const FitSetup& s, const std::vector<double>& weight,
                    const ModelParameters& values) {
  if (!model_defined(s.model, values)) return INFINITY;
  const std::vector<double> c = prepared_model_values(prepare_model(s.model, values), o.x, o.t);
  double sum = 0.0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const double r = (c[i] - o.c[i]) * weight[i];
    sum += r * r;
  }
  return std::isfinite(sum) ? sum : INFINITY;
}

// The second region's alpha at which the variance at each position is the curve's, with
// D and beta: the median over the positions; NaN where the equilibrium model's variance
// is already as large.
double exchange_rate(const FitSetup& s, const ModelParameters& values, const std::vector<PositionMoments>& moments) {
  std::vector<double> rates;
  for (const PositionMoments& p : moments) {
    const Moments r = reference_moments(s, values, p.x, values.D / values.v);
    const double scale = values.R / values.v;
    const double excess = p.m.variance - scale * scale * r.variance;
    const double mean1 = r.mean / values.v;  // at R = 1
    rates.push_back(excess > 0.0 ? 2.0 * mean1 * (1.0 - values.beta) * (1.0 - values.beta) * values.R * values.R / excess
                                 : NAN);
  }
  return median_of(rates);
}

// The lag read off the mean arrivals, which the lag delays and the second region leaves
// as they are: the curve's mean less the model's where R / v is known (neither fitted),
// the median over the positions; or, with two positions or more, the intercept of the
// curves' means against the model's at R / v = 1. NaN where neither tells it.
double lag_from_means(const FitSetup& s, const ModelParameters& values, const std::vector<PositionMoments>& moments) {
  std::vector<double> model_mean, lags;
  for (const PositionMoments& p : moments) {
    model_mean.push_back(reference_moments(s, values, p.x, values.D / values.v).mean);
    lags.push_back(p.m.mean - values.R / values.v * model_mean.back());
  }
  if (!open(s, Parameter::v) && !open(s, Parameter::R)) return median_of(lags, false);
  if (moments.size() < 2) return NAN;
  double n = 0.0, sm = 0.0, st = 0.0, smm = 0.0, smt = 0.0;
  for (std::size_t i = 0; i < moments.size(); ++i) {
    n += 1.0;
    sm += model_mean[i];
    st += moments[i].m.mean;
    smm += model_mean[i] * model_mean[i];
    smt += model_mean[i] * moments[i].m.mean;
  }
  const double spread = n * smm - sm * sm;
  const double slope = spread > 0.0 ? (n * smt - sm * st) / spread : NAN;
  return slope > 0.0 ? (st - slope * sm) / n : NAN;
}

// D, beta and alpha of the second region: the candidate of the smallest sum of squares,
// first of beta and alpha with D at FIRST_D_PART of the equilibrium model's, then of D,
// (also the front's, front_D, where sharper), then of beta and alpha again at that D;
// where lag_cap is finite (a fitted lag, the means counted from values.lag) each with the
// lag its D gives the means, below lag_cap.
void second_region(const Observations& o, const FitSetup& s, const std::vector<PositionMoments>& moments,
                   double lag_cap, double front_D, ModelParameters& values) {
  const bool D_open = open(s, Parameter::D), beta_open = open(s, Parameter::beta), alpha_open = open(s, Parameter::alpha);
  if (!beta_open && !alpha_open && !D_open) return;
  const std::vector<double> weight = residual_weights(o);
  std::vector<double> betas = {values.beta};
  if (beta_open) betas.assign(std::begin(BETA_CANDIDATES), std::end(BETA_CANDIDATES));
  double depth = 0.0;
  std::vector<double> tails;
  for (const PositionMoments& p : moments) {
    depth = std::max(depth, p.x);
    tails.push_back(p.tail_rate);
  }
  const double tail = median_of(tails);
  const double most_alpha = MOST_OMEGA * values.v / depth;
  const double equilibrium_D = values.D;
  ModelParameters best = values;
  double best_ssq = INFINITY;
  const auto consider = [&](ModelParameters candidate) {
    if (std::isfinite(lag_cap)) {
      const double lag = values.lag + lag_from_means(s, candidate, moments);
      if (std::isfinite(lag)) candidate.lag = std::min(lag, lag_cap);
    }
    const double ssq = weighted_ssq(o, s, weight, candidate);
    if (ssq < best_ssq) {
      best_ssq = ssq;
      best = candidate;
    }
  };
  const auto beta_and_alpha = [&](double D) {
    for (const double beta : betas) {
      ModelParameters candidate = values;
      candidate.beta = beta;
      candidate.D = D;
      if (!alpha_open) {
        consider(candidate);
        continue;
      }
      std::vector<double> alphas = {exchange_rate(s, candidate, moments), tail * (1.0 - beta) * values.R};
      for (const double omega : OMEGA_CANDIDATES) alphas.push_back(omega * values.v / depth);
      for (const double alpha : alphas) {
        if (!usable(alpha) || alpha > most_alpha) continue;
        candidate.alpha = alpha;
        consider(candidate);
      }
    }
  };
  beta_and_alpha(D_open ? FIRST_D_PART * equilibrium_D : values.D);
  if (D_open) {
    const ModelParameters first = best;
    std::vector<double> Ds;
    for (const double part : D_PARTS) Ds.push_back(part * equilibrium_D);
    // The front's own spread (heuristic_start_values): a fast front ahead of a long tail
    // may be far sharper than the equilibrium model's D.
    if (usable(front_D) && front_D < Ds.back()) Ds.push_back(front_D);
    for (const double D : Ds) {
      ModelParameters candidate = first;
      candidate.D = D;
      consider(candidate);
      // With the alpha that gives the curve's variance at this D.
      const double alpha = alpha_open ? exchange_rate(s, candidate, moments) : NAN;
      if (usable(alpha) && alpha <= most_alpha) {
        candidate.alpha = alpha;
        consider(candidate);
      }
    }
    // beta and alpha again where D has moved: the variance's alpha depends on D.
    if (best.D != first.D) beta_and_alpha(best.D);
  }
  if (std::isfinite(best_ssq)) values = best;
}

// v, D and R of the equilibrium model, the median over the positions, D of the variance's
// root `branch` (equilibrium_transport).
void equilibrium_estimates(const FitSetup& s, const ModelParameters& start, const std::vector<PositionMoments>& moments,
                           int branch, ModelParameters& values) {
  std::vector<double> v, D, R;
  for (const PositionMoments& p : moments) {
    const Transport e = equilibrium_transport(s, start, p, branch);
    v.push_back(e.v);
    D.push_back(e.D);
    R.push_back(e.R);
  }
  const auto take = [&](Parameter p, const std::vector<double>& estimates) {
    const double m = median_of(estimates);
    if (usable(m) && open(s, p)) value_of(values, p) = m;
  };
  take(Parameter::v, v);
  take(Parameter::D, D);
  take(Parameter::R, R);
}

// The estimates of column_start_values with D of the variance's root `branch`.
ModelParameters branch_start_values(const Observations& o, const FitSetup& s, const ModelParameters& start,
                                    std::vector<PositionMoments> moments, int branch) {
  ModelParameters values = start;
  equilibrium_estimates(s, start, moments, branch, values);
  // A fitted lag from the means, kept below the time at which the data rise; the means
  // then count from it, and the estimates that use them are made again.
  const double bound = lag_bound(o, s);
  const bool lag_open = open(s, Parameter::lag) && !moments.empty() && bound > 0.0;
  if (lag_open) {
    for (int round = 0; round < LAG_ROUNDS; ++round) {
      // The means already count from values.lag: what they tell is the lag beyond it.
      const double lag = std::min(values.lag + lag_from_means(s, values, moments), LAG_PART_OF_BOUND * bound);
      if (!std::isfinite(lag)) break;
      for (PositionMoments& p : moments) p.m.mean -= lag - values.lag;
      values.lag = lag;
      ModelParameters from = start;
      from.lag = lag;
      equilibrium_estimates(s, from, moments, branch, values);
    }
  }
  if (s.model.kind == TransportModel::nonequilibrium && !moments.empty()) {
    second_region(o, s, moments, lag_open ? LAG_PART_OF_BOUND * bound : NAN, start.D, values);
  }
  return values;
}

}  // namespace

bool plain_model(const FitSetup& s) {
  const ColumnModel& m = s.model;
  return m.kind == TransportModel::equilibrium && m.inlet_type == InletType::concentration &&
         m.observed == ObservedConcentration::resident && m.history.empty() && !is_fitted(s, Parameter::R) &&
         s.values.R == 1.0;
}

ModelParameters column_start_values(const Observations& o, const FitSetup& s, const ModelParameters& start) {
  if (!usable(start.v) || !usable(start.D) || !usable(start.R)) return start;
  const std::vector<PositionMoments> moments = response_moments(o, s, start);
  ModelParameters values = branch_start_values(o, s, start, moments, 0);
  // Where the variance alone sets D and two D give it, the curve decides: the mean cannot
  // where a fitted lag takes it up.
  if (!open(s, Parameter::D) || open(s, Parameter::v) || open(s, Parameter::R)) return values;
  ModelParameters first = start, second = start;
  equilibrium_estimates(s, start, moments, 0, first);
  equilibrium_estimates(s, start, moments, 1, second);
  if (second.D == first.D) return values;
  const ModelParameters other = branch_start_values(o, s, start, moments, 1);
  // The sums of squares of the starts themselves are no guide (the front of one, the tail
  // of the other may fit better): those of a short fit from each are.
  const std::vector<double> weight = residual_weights(o);
  const auto after_short_fit = [&](const ModelParameters& from) -> double {
    if (!model_defined(s.model, from)) return INFINITY;
    const FitOutcome f = fit_observations(o, s, from, SHORT_ITERATIONS, false);
    return f.produced ? weighted_ssq(o, s, weight, f.values) : INFINITY;
  };
  return after_short_fit(other) < after_short_fit(values) ? other : values;
}

}  // namespace ade1d
