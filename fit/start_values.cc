#include "fit/start_values.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "fit/column_starts.h"
#include "fit/curve_moments.h"

namespace ade1d {

namespace {

// The Peclet number v x / D that the fallback estimate assumes.
constexpr double FALLBACK_PECLET = 10.0;
// The least decay a fitted k starts from: this fraction over the travel time.
constexpr double LEAST_DECAY = 0.01;

// Concentrations along a curve, in the order in which the solute reaches them: increasing
// time at one position, or decreasing distance at one time.
struct ReferenceCurve {
  bool profile = false;
  double at = 0.0;        // the position of a breakthrough curve, the time of a profile
  std::vector<double> a;  // the times or the distances
  std::vector<double> c;
};

// Groups (key, abscissa, c) rows by key; each group is sorted by abscissa.
using Groups = std::map<double, std::vector<std::pair<double, double>>>;

bool best_group(const Groups& groups, bool shallowest, ReferenceCurve& curve) {
  const std::vector<std::pair<double, double>>* best = nullptr;
  for (const auto& [key, rows] : groups) {
    if (key <= 0.0 || rows.size() < 3) continue;
    if (best == nullptr || (!shallowest && rows.size() > best->size())) {
      best = &rows;
      curve.at = key;
    }
    if (shallowest) break;
  }
  if (best == nullptr) return false;
  for (const auto& [a, c] : *best) {
    curve.a.push_back(a);
    curve.c.push_back(c);
  }
  return true;
}

bool reference_curve(const Observations& o, ReferenceCurve& curve) {
  Groups by_position, by_time;
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    by_position[o.x[i]].emplace_back(o.t[i], o.c[i]);
    by_time[o.t[i]].emplace_back(o.x[i], o.c[i]);
  }
  for (auto* groups : {&by_position, &by_time}) {
    for (auto& [key, rows] : *groups) std::sort(rows.begin(), rows.end());
  }
  if (best_group(by_position, true, curve)) return true;
  curve = ReferenceCurve{};
  curve.profile = true;
  if (!best_group(by_time, false, curve)) return false;
  std::reverse(curve.a.begin(), curve.a.end());
  std::reverse(curve.c.begin(), curve.c.end());
  return true;
}

// The abscissa at which the curve first reaches level on its way up to index `until`,
// interpolated between the two points around it.
double first_reaching(const ReferenceCurve& r, std::size_t until, double level) {
  if (r.c[0] >= level) return r.a[0];
  for (std::size_t i = 1; i <= until; ++i) {
    if (r.c[i] < level) continue;
    const double f = (level - r.c[i - 1]) / (r.c[i] - r.c[i - 1]);
    return r.a[i - 1] + f * (r.a[i] - r.a[i - 1]);
  }
  return r.a[until];
}

// The abscissa after index `from` at which the curve falls below level; none: NaN.
double first_falling(const ReferenceCurve& r, std::size_t from, double level) {
  for (std::size_t i = from + 1; i < r.c.size(); ++i) {
    if (r.c[i] >= level) continue;
    const double f = (r.c[i - 1] - level) / (r.c[i - 1] - r.c[i]);
    return r.a[i - 1] + f * (r.a[i] - r.a[i - 1]);
  }
  return NAN;
}

bool usable(double v) { return std::isfinite(v) && v > 0.0; }

// What the curve's rise tells: v and D (for the given v, if any) and how long it stays up.
struct RiseEstimates {
  double v = NAN;
  double D = NAN;
  double held = NAN;
  double peak = NAN;
  double arrival = NAN;  // of a breakthrough curve: the time of its half rise
};

RiseEstimates read_rise(const ReferenceCurve& r, const FitSetup& s) {
  RiseEstimates e;
  const std::size_t peak = static_cast<std::size_t>(std::max_element(r.c.begin(), r.c.end()) - r.c.begin());
  const double low = *std::min_element(r.c.begin(), r.c.begin() + static_cast<std::ptrdiff_t>(peak) + 1);
  const double rise = r.c[peak] - low;
  e.peak = r.c[peak];
  if (!(rise > 0.0)) return e;
  const double half = first_reaching(r, peak, low + 0.5 * rise);
  const double spread = 0.5 * std::fabs(first_reaching(r, peak, low + 0.84 * rise) -
                                        first_reaching(r, peak, low + 0.16 * rise));
  if (r.profile) {
    // At time t the front stands at v t with a standard deviation sqrt(2 D t).
    e.v = half / r.at;
    e.D = spread * spread / (2.0 * r.at);
    e.held = 0.5 * r.at;
    return e;
  }
  // With retardation the front moves at v / R and spreads by D / R.
  const double R = s.values.R;
  e.arrival = half;
  e.v = is_given(s, Parameter::v) ? s.values.v : R * r.at / half;
  e.D = (spread * e.v) * (spread * e.v) / (2.0 * half * R);
  const double fall = first_falling(r, peak, low + 0.5 * rise);
  e.held = std::isfinite(fall) ? fall - half : r.a.back() - half;
  return e;
}

// The deepest position and the mean time, for data that show no rise.
void fallback_scales(const Observations& o, const FitSetup& s, double& depth, double& time) {
  depth = *std::max_element(o.x.begin(), o.x.end());
  if (!usable(depth)) depth = s.model.length;
  double sum = 0.0;
  for (const double t : o.t) sum += t;
  time = usable(sum) ? sum / static_cast<double>(o.t.size()) : 1.0;
}

void set_if_open(ModelParameters& values, const FitSetup& s, Parameter p, double estimate) {
  if (is_fitted(s, p) && !is_given(s, p)) value_of(values, p) = estimate;
}

}  // namespace

ModelParameters heuristic_start_values(const Observations& o, const FitSetup& s) {
  ModelParameters values = s.values;
  ReferenceCurve curve;
  RiseEstimates rise;
  if (reference_curve(o, curve)) rise = read_rise(curve, s);
  double depth = 0.0, time = 0.0;
  fallback_scales(o, s, depth, time);
  if (!curve.profile && usable(curve.at)) depth = curve.at;

  set_if_open(values, s, Parameter::v, usable(rise.v) ? rise.v : depth / time);
  // R from the arrival at the given v, where it is fitted; the D above assumed the R given.
  if (is_fitted(s, Parameter::R) && !is_given(s, Parameter::R)) {
    const double R = usable(rise.arrival) && usable(values.v) ? values.v * rise.arrival / depth : 1.0;
    values.R = usable(R) ? R : 1.0;
    if (usable(rise.D)) rise.D *= s.values.R / values.R;
  }
  // Without flow (a given v of 0) the spread of a diffusing front, x^2 = 2 D t, sets D.
  const double fallback_D = values.v > 0.0 ? values.v * depth / FALLBACK_PECLET : depth * depth / (2.0 * time);
  set_if_open(values, s, Parameter::D, usable(rise.D) ? rise.D : fallback_D);
  set_if_open(values, s, Parameter::inlet, std::isfinite(rise.peak) && rise.peak != 0.0 ? rise.peak : 1.0);
  set_if_open(values, s, Parameter::initial, curve.c.empty() ? 0.0 : curve.c.front());
  set_if_open(values, s, Parameter::pulse, usable(rise.held) ? rise.held : time);

  // At steady state and without much dispersion the outlet sees the inlet decayed by
  // e^(-k x / v).
  const double travel = usable(values.v) ? depth / values.v : time;
  double k = LEAST_DECAY / travel;
  if (!curve.profile && !curve.c.empty() && values.inlet != 0.0) {
    const double left = curve.c.back() / values.inlet;
    if (left > 0.0 && left < 1.0) k = std::max(k, -std::log(left) / travel);
  }
  set_if_open(values, s, Parameter::k, usable(k) ? k : 1.0);
  set_if_open(values, s, Parameter::k2, values.k);
  // The second region halfway, exchanging once over the travel time (omega = 1).
  set_if_open(values, s, Parameter::beta, 0.5);
  set_if_open(values, s, Parameter::alpha, 1.0 / travel);
  return values;
}

namespace {

// The estimates of one breakthrough curve's moments; NaN where it tells nothing.
struct CurveEstimate {
  double v = NAN, D = NAN, k = NAN, pulse = NAN;
};

CurveEstimate from_moments(const std::vector<double>& t, const std::vector<double>& c, double x,
                           const FitSetup& s, const ModelParameters& start) {
  CurveEstimate e;
  const double c0 = start.inlet - start.initial;
  if (!(std::fabs(c0) > 0.0)) return e;
  std::vector<double> relative(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) relative[i] = (c[i] - start.initial) / c0;
  const bool k_free = is_fitted(s, Parameter::k) && !is_given(s, Parameter::k);
  const bool pulse_free = is_fitted(s, Parameter::pulse) && !is_given(s, Parameter::pulse);
  Moments impulse;
  double pulse = start.pulse;
  if (s.model.pulse) {
    const Moments m = curve_moments(t, relative, 0.0);
    if (!(m.mass > 0.0)) return e;
    // The mass is the pulse length times the impulse's mass: without decay, or with k given
    // after a few rounds of the mass that k takes away, it gives the length; with k fitted
    // too the length is read off the curve's width and the mass gives k.
    const auto impulse_for = [&](double length, double mass) {
      const double spread = m.variance - length * length / 12.0;
      return Moments{mass, m.mean - 0.5 * length, spread > 0.0 ? spread : 0.1 * m.variance};
    };
    if (pulse_free && !k_free) {
      double decay = 1.0;
      for (int round = 0; round < 8; ++round) {
        pulse = m.mass / decay;
        impulse = impulse_for(pulse, decay);
        const TransportEstimate tr = transport_from_moments(impulse, x, false, start.k);
        if (!usable(tr.v)) break;
        decay = impulse_moments(tr.v, tr.D, start.k, x).mass;
      }
    } else {
      impulse = impulse_for(pulse, m.mass / pulse);
    }
    e.pulse = pulse;
  } else {
    impulse = rise_moments(t, relative, 0.0);
  }
  const TransportEstimate tr = transport_from_moments(impulse, x, k_free, start.k);
  e.v = tr.v;
  e.D = tr.D;
  e.k = tr.k;
  return e;
}

double median_of(std::vector<double> values) {
  std::erase_if(values, [](double v) { return !usable(v); });
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const std::size_t m = values.size() / 2;
  return values.size() % 2 == 1 ? values[m] : 0.5 * (values[m - 1] + values[m]);
}

}  // namespace

ModelParameters starting_values(const Observations& o, const FitSetup& s) {
  const ModelParameters heuristic = heuristic_start_values(o, s);
  if (!plain_model(s) && heuristic.v > 0.0) return column_start_values(o, s, heuristic);
  std::map<double, std::vector<std::pair<double, double>>> by_position;
  for (std::size_t i = 0; i < o.t.size(); ++i) by_position[o.x[i]].emplace_back(o.t[i], o.c[i]);
  std::vector<double> v, D, k, pulse;
  for (auto& [x, rows] : by_position) {
    if (!(x > 0.0) || rows.size() < 3) continue;
    std::sort(rows.begin(), rows.end());
    std::vector<double> t, c;
    for (const auto& [ti, ci] : rows) {
      t.push_back(ti - heuristic.lag);  // the moments of the model's time
      c.push_back(ci);
    }
    const CurveEstimate e = from_moments(t, c, x, s, heuristic);
    v.push_back(e.v);
    D.push_back(e.D);
    k.push_back(e.k);
    pulse.push_back(e.pulse);
  }
  ModelParameters values = heuristic;
  const auto take = [&](Parameter p, const std::vector<double>& estimates) {
    const double m = median_of(estimates);
    if (usable(m)) set_if_open(values, s, p, m);
  };
  take(Parameter::v, v);
  take(Parameter::D, D);
  take(Parameter::pulse, pulse);
  // k from the moments only where they show decay; otherwise the least the heuristic gives.
  const double travel = usable(values.v) && !by_position.empty() ? by_position.rbegin()->first / values.v : 1.0;
  const double least = LEAST_DECAY / travel;
  const double moment_k = median_of(k);
  const double fallback_k = s.model.pulse ? least : heuristic.k;
  if (usable(least)) set_if_open(values, s, Parameter::k, usable(moment_k) ? std::max(moment_k, least) : fallback_k);
  return values;
}

}  // namespace ade1d
