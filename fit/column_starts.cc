#include "fit/column_starts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "fit/curve_moments.h"

namespace ade1d {

namespace {

// The range of D / v searched, in parts of the position: Peclet numbers v x / D from
// 1e-2 to 1e6.
constexpr double LEAST_DISPERSIVITY = 1e-6;
constexpr double MOST_DISPERSIVITY = 1e2;
// The candidates of the second region: beta, and D as a part of the equilibrium model's
// (which carries the whole variance); the alpha of a curve whose variance the equilibrium
// model already explains, as omega = alpha x / v.
constexpr double BETA_CANDIDATES[] = {0.15, 0.3, 0.5, 0.7, 0.85};
constexpr double D_PARTS[] = {0.7, 0.35, 0.12, 0.04};
constexpr double EQUILIBRIUM_OMEGA = 30.0;

bool usable(double v) { return std::isfinite(v) && v > 0.0; }

bool open(const FitSetup& s, Parameter p) { return is_fitted(s, p) && !is_given(s, p); }

double median_of(std::vector<double> values) {
  std::erase_if(values, [](double v) { return !usable(v); });
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const std::size_t m = values.size() / 2;
  return values.size() % 2 == 1 ? values[m] : 0.5 * (values[m - 1] + values[m]);
}

// The first root of f(a) = target for a from lo to hi, on a logarithmic scan refined by
// bisection; NaN when f never crosses it.
double first_root(const std::function<double(double)>& f, double target, double lo, double hi) {
  constexpr int SCAN = 48, BISECTIONS = 50;
  double a = lo, fa = f(lo) - target;
  for (int i = 1; i <= SCAN; ++i) {
    double b = lo * std::pow(hi / lo, static_cast<double>(i) / SCAN);
    const double fb = f(b) - target;
    if (std::isfinite(fa) && std::isfinite(fb) && (fa <= 0.0) != (fb <= 0.0)) {
      for (int j = 0; j < BISECTIONS; ++j) {
        const double m = std::sqrt(a * b), fm = f(m) - target;
        if ((fm <= 0.0) == (fa <= 0.0)) {
          a = m;
          fa = fm;
        } else {
          b = m;
        }
      }
      return std::sqrt(a * b);
    }
    a = b;
    fa = fb;
  }
  return NAN;
}

// The response's moments at one position: the curve's less the inlet's.
struct PositionMoments {
  double x = 0.0;
  Moments m;
};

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
    std::vector<double> t, c;
    for (const auto& [ti, ci] : rows) {
      t.push_back(ti - start.lag);
      c.push_back((ci - start.initial) / height);
    }
    const Moments m = last == 0.0 ? curve_moments(t, c, 0.0) : rise_moments(t, c, 0.0);
    const Moments r{m.mass / inlet.mass, m.mean - inlet.mean, m.variance - inlet.variance};
    if (usable(r.mean) && usable(r.variance)) out.push_back({x, r});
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

Transport equilibrium_transport(const FitSetup& s, const ModelParameters& start, const PositionMoments& p) {
  const bool v_open = open(s, Parameter::v), R_open = open(s, Parameter::R), D_open = open(s, Parameter::D);
  const double x = p.x, mean = p.m.mean, variance = p.m.variance;
  Transport e{start.v, start.D, start.R};
  const auto reference = [&](double d) { return reference_moments(s, start, x, d); };
  double d = start.D / start.v;
  if (D_open && !v_open && !R_open) {
    // The time scale is known: the variance alone.
    const double scale = start.R / start.v;
    d = first_root([&](double a) { return reference(a).variance; }, variance / (scale * scale),
                   LEAST_DISPERSIVITY * x, MOST_DISPERSIVITY * x);
  } else if (D_open) {
    d = first_root(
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

// D, beta and alpha of the second region: the candidate of the smallest sum of squares.
void second_region(const Observations& o, const FitSetup& s, const std::vector<PositionMoments>& moments,
                   ModelParameters& values) {
  const bool D_open = open(s, Parameter::D), beta_open = open(s, Parameter::beta), alpha_open = open(s, Parameter::alpha);
  if (!beta_open && !alpha_open && !D_open) return;
  const std::vector<double> weight = residual_weights(o);
  std::vector<double> betas = {values.beta}, parts = {1.0};
  if (beta_open) betas.assign(std::begin(BETA_CANDIDATES), std::end(BETA_CANDIDATES));
  if (D_open) parts.assign(std::begin(D_PARTS), std::end(D_PARTS));
  double depth = 0.0;
  for (const PositionMoments& p : moments) depth = std::max(depth, p.x);
  const double equilibrium_alpha = EQUILIBRIUM_OMEGA * values.v / (depth > 0.0 ? depth : s.model.length);
  ModelParameters best = values;
  double best_ssq = INFINITY;
  for (const double beta : betas) {
    for (const double part : parts) {
      ModelParameters candidate = values;
      candidate.beta = beta;
      candidate.D = values.D * part;
      if (alpha_open) {
        const double alpha = exchange_rate(s, candidate, moments);
        candidate.alpha = usable(alpha) ? alpha : equilibrium_alpha;
      }
      const double ssq = weighted_ssq(o, s, weight, candidate);
      if (ssq < best_ssq) {
        best_ssq = ssq;
        best = candidate;
      }
    }
  }
  if (std::isfinite(best_ssq)) values = best;
}

}  // namespace

bool plain_model(const FitSetup& s) {
  const ColumnModel& m = s.model;
  return m.kind == TransportModel::equilibrium && m.inlet_type == InletType::concentration &&
         m.observed == ObservedConcentration::resident && m.history.empty() && !is_fitted(s, Parameter::R) &&
         s.values.R == 1.0;
}

ModelParameters column_start_values(const Observations& o, const FitSetup& s, const ModelParameters& start) {
  ModelParameters values = start;
  if (!usable(start.v) || !usable(start.D) || !usable(start.R)) return values;
  const std::vector<PositionMoments> moments = response_moments(o, s, start);
  std::vector<double> v, D, R;
  for (const PositionMoments& p : moments) {
    const Transport e = equilibrium_transport(s, start, p);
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
  if (s.model.kind == TransportModel::nonequilibrium && !moments.empty()) second_region(o, s, moments, values);
  return values;
}

}  // namespace ade1d
