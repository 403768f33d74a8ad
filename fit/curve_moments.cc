#include "fit/curve_moments.h"

#include <cmath>
#include <complex>

#include "exact/laplace_model.h"

namespace ade1d {

Moments impulse_moments(double v, double D, double k, double x) {
  const double w = std::sqrt(v * v + 4.0 * D * k);
  return {std::exp(x * (v - w) / (2.0 * D)), x / w, 2.0 * D * x / (w * w * w)};
}

namespace {

// The part of a step's rise left out at either end, and the variance of the middle of a
// normal distribution that remains (1 - 2 z phi(z) / 0.9 at z = 1.6449 for 5 % a side).
constexpr double RISE_TAIL = 0.05;
constexpr double MIDDLE_VARIANCE = 0.62299;

// The moments of weights at abscissae; the variance about the mean, formed after it.
Moments weighted(const std::vector<double>& at, const std::vector<double>& weight) {
  Moments m;
  double first = 0.0;
  for (std::size_t i = 0; i < at.size(); ++i) {
    m.mass += weight[i];
    first += weight[i] * at[i];
  }
  if (!(m.mass > 0.0)) return m;
  m.mean = first / m.mass;
  double second = 0.0;
  for (std::size_t i = 0; i < at.size(); ++i) second += weight[i] * (at[i] - m.mean) * (at[i] - m.mean);
  m.variance = second / m.mass;
  return m;
}

// The closest curve that never falls (pool adjacent violators): the noise of a plateau,
// whose increments of either sign would weigh in the variance by their distance from the
// mean, pools into flat stretches, and the plateau's height is its mean, not its last value.
std::vector<double> never_falling(const std::vector<double>& c) {
  std::vector<double> level, count;
  for (const double value : c) {
    level.push_back(value);
    count.push_back(1.0);
    while (level.size() > 1 && level[level.size() - 2] > level.back()) {
      const double n = count[count.size() - 2] + count.back();
      level[level.size() - 2] = (level[level.size() - 2] * count[count.size() - 2] + level.back() * count.back()) / n;
      count[count.size() - 2] = n;
      level.pop_back();
      count.pop_back();
    }
  }
  std::vector<double> out;
  for (std::size_t b = 0; b < level.size(); ++b) out.insert(out.end(), static_cast<std::size_t>(count[b]), level[b]);
  return out;
}

}  // namespace

Moments curve_moments(const std::vector<double>& a, const std::vector<double>& c, double c_before) {
  // Each interval's trapezoid, placed at its centroid.
  std::vector<double> at, weight;
  double a0 = 0.0, c0 = c_before;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double h = a[i] - a0;
    if (h > 0.0) {
      const double area = 0.5 * (c0 + c[i]) * h;
      const double sum = c0 + c[i];
      at.push_back(sum != 0.0 ? a0 + h * (c0 + 2.0 * c[i]) / (3.0 * sum) : a0 + 0.5 * h);
      weight.push_back(area);
    }
    a0 = a[i];
    c0 = c[i];
  }
  return weighted(at, weight);
}

Moments rise_moments(const std::vector<double>& a, const std::vector<double>& c, double c_before) {
  const std::vector<double> rising = never_falling(c);
  const double rise = rising.empty() ? 0.0 : rising.back() - c_before;
  if (!(rise > 0.0)) return {rise, 0.0, 0.0};
  // Only the middle of the rise counts: the noise before the front arrives and on the
  // plateau would weigh by its squared distance from the mean.
  const double low = c_before + RISE_TAIL * rise, high = c_before + (1.0 - RISE_TAIL) * rise;
  const auto clipped = [&](double value) { return std::fmin(std::fmax(value, low), high); };
  std::vector<double> at, weight;
  double a0 = 0.0, c0 = c_before;
  for (std::size_t i = 0; i < a.size(); ++i) {
    at.push_back(0.5 * (a0 + a[i]));
    weight.push_back(clipped(rising[i]) - clipped(c0));
    a0 = a[i];
    c0 = rising[i];
  }
  Moments m = weighted(at, weight);
  m.mass = rise;
  m.variance /= MIDDLE_VARIANCE;
  return m;
}

TransportEstimate transport_from_moments(const Moments& impulse, double x, bool k_free, double k_given) {
  TransportEstimate e{NAN, NAN, NAN};
  if (!(impulse.mean > 0.0 && impulse.variance > 0.0 && x > 0.0)) return e;
  const double w = x / impulse.mean;
  e.D = impulse.variance * w * w * w / (2.0 * x);
  if (k_free) {
    // A mass above 1 is noise or a curve cut short; it means no decay.
    const double log_mass = impulse.mass > 0.0 ? std::fmin(std::log(impulse.mass), 0.0) : NAN;
    e.v = w + 2.0 * e.D * log_mass / x;
    e.k = (w * w - e.v * e.v) / (4.0 * e.D);
    if (!(e.v > 0.0)) e.v = e.k = NAN;
  } else {
    const double v2 = w * w - 4.0 * e.D * k_given;
    e.v = v2 > 0.0 ? std::sqrt(v2) : NAN;
    e.k = k_given;
  }
  return e;
}

Moments column_impulse_moments(const ColumnModel& model, const ModelParameters& values, double x) {
  Moments m{NAN, NAN, NAN};
  ModelParameters unit = values;
  unit.inlet = 1.0;
  unit.initial = 0.0;
  unit.lag = 0.0;
  const ColumnExperiment e = column_experiment(model, unit);
  if (!(x >= 0.0) || !laplace_model_defined(e)) return m;
  const PreparedColumnExperiment prepared = prepare_column_experiment(e);
  // The travel time to x, or to the dispersion's length D / v at the inlet, and the
  // second region's time of exchange, which sets the tail.
  double time = values.R * std::fmax(x, values.D / values.v) / values.v;
  if (e.model == TransportModel::nonequilibrium && values.alpha > 0.0) {
    time += (1.0 - values.beta) * values.R / values.alpha;
  }
  const double h = 1e-3 / time;
  const auto log_response = [&](double imaginary) {
    const std::complex<double> s(0.0, imaginary);
    return std::log(s * column_transforms(prepared, x, s).step);
  };
  const std::complex<double> one = log_response(h), two = log_response(2.0 * h);
  m.mean = (two.imag() - 8.0 * one.imag()) / (6.0 * h);
  m.variance = 2.0 * (one.real() - two.real()) / (3.0 * h * h);
  m.mass = std::exp((4.0 * one.real() - two.real()) / 3.0);
  if (!(std::isfinite(m.mean) && std::isfinite(m.variance) && std::isfinite(m.mass))) return {NAN, NAN, NAN};
  return m;
}

Moments inlet_moments(const std::vector<InletLevel>& levels) {
  if (levels.empty()) return {NAN, NAN, NAN};
  double zeroth = 0.0, first = 0.0, second = 0.0;
  const double last = levels.back().level;
  if (last == 0.0) {
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
      const double a = levels[i].time, b = levels[i + 1].time, l = levels[i].level;
      zeroth += l * (b - a);
      first += l * (b * b - a * a) / 2.0;
      second += l * (b * b * b - a * a * a) / 3.0;
    }
  } else {
    double before = 0.0;
    for (const InletLevel& l : levels) {
      const double change = (l.level - before) / last;
      zeroth += change;
      first += change * l.time;
      second += change * l.time * l.time;
      before = l.level;
    }
  }
  if (!(zeroth != 0.0)) return {zeroth, NAN, NAN};
  const double mean = first / zeroth;
  return {zeroth, mean, second / zeroth - mean * mean};
}

}  // namespace ade1d
