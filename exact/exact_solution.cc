#include "exact/exact_solution.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "exact/erfcx.h"

// Two representations of the unit inlet response U, each used where it is both exact and
// free of overflow and cancellation.
//
// The eigenfunction series: U = S(x) - sum a_m e^(hx - mu_m t) sin(beta_m x), h = v / 2D.
// Its terms carry e^(hx) = e^(Pe x / 2), which for a large column Peclet number Pe = v / D
// overflows, and before the front has crossed the column the terms cancel to a result far
// smaller than each of them. So the series serves only small Peclet numbers at later times.
//
// The image form: in the Laplace domain the response is a sum of sources at distances x,
// 2 - x (the outlet's image), 2 + x, ..., each damped by exp(-Pe (a - x) / 2) or by its
// Gaussian travel time. Beyond the first image every term is below exp(-(Pe + ...)), so
// for large Pe, or before anything could come back from the inlet, two terms are exact to
// rounding. Their time-domain kernels are Gaussians; every exponential is combined into one
// exponent that is never positive before it is evaluated (exp(vx/2D) alone would overflow
// at Pe = 1e5), and the outlet's exponential tail uses erfcx(z) = exp(z^2) erfc(z), whose
// product form would overflow or underflow. U is the kernel integrated over time.

namespace {

constexpr double PI = std::numbers::pi;
// Exponent of the largest term the image form leaves out; exp(-36) is below 1e-15.
constexpr double OMITTED_IMAGE_EXPONENT = 36.0;
// A series term is dropped once its exponent has fallen this far below e^(hx).
constexpr double SERIES_CUTOFF_EXPONENT = 40.0;

// --- the eigenfunction series -------------------------------------------------------------

// The m-th positive root of beta cos(beta) + h sin(beta) = 0, in ((m - 1/2) pi, m pi):
// the root of F(beta) = beta + atan2(beta, h) - m pi, which rises with slope 1 + h / (h^2 + beta^2).
double eigenvalue(int m, double h) {
  double beta = m * PI - std::atan2(m * PI, h);
  for (int i = 0; i < 50; ++i) {
    const double f = beta + std::atan2(beta, h) - m * PI;
    const double step = f / (1.0 + h / (h * h + beta * beta));
    beta -= step;
    if (std::fabs(step) <= 1e-16 * beta) break;
  }
  return beta;
}

// Each coefficient a_m = D beta / (mu_m N_m) follows from Green's identity with the steady
// state, N_m = (beta^2 + h^2 + h) / (2 (beta^2 + h^2)) being the norm of sin(beta x).
double series_response(double v, double dispersion, double k, double x, double t) {
  const double h = v / (2.0 * dispersion);
  double sum = 0.0;
  for (int m = 1; m < 10000000; ++m) {
    const double beta = eigenvalue(m, h);
    const double q = beta * beta + h * h;
    const double mu = dispersion * q + k;
    const double a = 2.0 * dispersion * beta * q / (mu * (q + h));
    sum += a * std::exp(h * x - mu * t) * std::sin(beta * x);
    if (dispersion * beta * beta * t > h * x + SERIES_CUTOFF_EXPONENT) break;
  }
  return steady_inlet_response(v, dispersion, k, x) - sum;
}

// --- the image form -----------------------------------------------------------------------

struct ImageKernel {
  double v = 0.0;
  double dispersion = 0.0;
  double k = 0.0;
  double x = 0.0;
};

// The response rate at time tau without decay: the source at x, the outlet's image at
// 2 - x and its exponential tail, each with its exponent already combined and never positive.
double kernel(const ImageKernel& q, double tau) {
  const double d = q.dispersion;
  const double a = 2.0 - q.x;
  const double root = std::sqrt(d * tau);
  const double gauss = 1.0 / (2.0 * std::sqrt(PI * d) * tau * std::sqrt(tau));
  const double direct_gap = q.x - q.v * tau;
  const double image_gap = a - q.v * tau;
  const double direct = q.x * gauss * std::exp(-direct_gap * direct_gap / (4.0 * d * tau));
  const double image_weight = std::exp(-image_gap * image_gap / (4.0 * d * tau) - q.v * (1.0 - q.x) / d);
  double image = 0.0;
  if (image_weight > 0.0) {
    const double tail = 1.0 / std::sqrt(PI * tau) -
                        q.v / (2.0 * std::sqrt(d)) * erfcx((a + q.v * tau) / (2.0 * root));
    image = image_weight * (a * gauss - q.v / std::sqrt(d) * tail);
  }
  return direct + image;
}

// The responses without and with decay, integrated together: decay only weights the
// kernel by e^(-k tau).
struct Responses {
  double without_decay = 0.0;
  double with_decay = 0.0;
};

// Gauss-Kronrod 7-15 on [lo, hi] for both responses, and the larger distance from Gauss 7.
struct Estimate {
  Responses value;
  double error = 0.0;
};

Estimate kronrod(const ImageKernel& q, double lo, double hi) {
  static constexpr double nodes[8] = {0.991455371120812639, 0.949107912342758525, 0.864864423359769073,
                                      0.741531185599394440, 0.586087235467691130, 0.405845151377397167,
                                      0.207784955007898468, 0.0};
  static constexpr double kronrod_w[8] = {0.022935322010529225, 0.063092092629978553, 0.104790010322250184,
                                          0.140653259715525919, 0.169004726639267903, 0.190350578064785410,
                                          0.204432940075298892, 0.209482141084727828};
  static constexpr double gauss_w[8] = {0.0, 0.129484966168869693, 0.0, 0.279705391489276668,
                                        0.0, 0.381830050505118945, 0.0, 0.417959183673469388};
  const double half = 0.5 * (hi - lo);
  const double mid = 0.5 * (hi + lo);
  double k15[2] = {0.0, 0.0}, g7[2] = {0.0, 0.0};
  const auto add = [&](int i, double tau) {
    const double plain = kernel(q, tau);
    const double decayed = plain * std::exp(-q.k * tau);
    k15[0] += kronrod_w[i] * plain;
    k15[1] += kronrod_w[i] * decayed;
    g7[0] += gauss_w[i] * plain;
    g7[1] += gauss_w[i] * decayed;
  };
  add(7, mid);
  for (int i = 0; i < 7; ++i) {
    add(i, mid - half * nodes[i]);
    add(i, mid + half * nodes[i]);
  }
  const double error = std::max(std::fabs(k15[0] - g7[0]), std::fabs(k15[1] - g7[1])) * half;
  return {{k15[0] * half, k15[1] * half}, error};
}

Responses integrate(const ImageKernel& q, double lo, double hi, int depth) {
  const Estimate e = kronrod(q, lo, hi);
  if (e.error <= 1e-15 + 1e-13 * std::fabs(e.value.without_decay) || depth >= 40) return e.value;
  const double mid = 0.5 * (lo + hi);
  const Responses left = integrate(q, lo, mid, depth + 1);
  const Responses right = integrate(q, mid, hi, depth + 1);
  return {left.without_decay + right.without_decay, left.with_decay + right.with_decay};
}

// Where the kernel changes: around the arrival a / v of each source with its Gaussian width
// sqrt(2 D a / v^3) (without flow, around a^2 / 6D), geometrically on both sides, and on
// the decay's time scale. Splitting there keeps a narrow front from falling between nodes.
std::vector<double> breakpoints(const ImageKernel& q, double t) {
  std::vector<double> points = {0.0, t};
  const auto add = [&](double p) {
    if (p > 0.0 && p < t) points.push_back(p);
  };
  for (const double a : {q.x, 2.0 - q.x}) {
    const double arrival = q.v > 0.0 ? a / q.v : a * a / (6.0 * q.dispersion);
    const double width = q.v > 0.0 ? std::sqrt(2.0 * q.dispersion * a / (q.v * q.v * q.v)) : arrival;
    add(arrival);
    for (double f = 1.0 / 64.0; f <= 8192.0; f *= 4.0) {
      add(arrival + f * width);
      add(arrival - f * width);
      add(arrival * f);
    }
  }
  if (q.k > 0.0) {
    for (double f = 1.0 / 64.0; f <= 64.0; f *= 2.0) add(f / q.k);
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

Responses image_responses(double v, double dispersion, double k, double x, double t) {
  const ImageKernel q{v, dispersion, k, x};
  const std::vector<double> points = breakpoints(q, t);
  Responses sum;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Responses part = integrate(q, points[i - 1], points[i], 0);
    sum.without_decay += part.without_decay;
    sum.with_decay += part.with_decay;
  }
  return sum;
}

// The images beyond the outlet's are below exp(-(Pe + (2 + x - v t)^2 / 4Dt)) at time t.
bool images_suffice(double v, double dispersion, double x, double t) {
  const double reach = 2.0 + x;
  double exponent = v / dispersion;
  if (v * t < reach) exponent += (reach - v * t) * (reach - v * t) / (4.0 * dispersion * t);
  return exponent >= OMITTED_IMAGE_EXPONENT;
}

}  // namespace

bool exact_solution_defined(const TransportProblem& p) {
  const bool finite = std::isfinite(p.c_inlet) && std::isfinite(p.c_initial) && std::isfinite(p.velocity) &&
                      std::isfinite(p.dispersion) && std::isfinite(p.reaction_rate);
  return finite && p.dispersion >= 0.0 && p.velocity >= 0.0 && p.reaction_rate >= 0.0;
}

ExactForm exact_form(const TransportProblem& p) {
  return p.dispersion == 0.0 ? ExactForm::advected_front : ExactForm::dispersive;
}

namespace {
// Without dispersion the inlet value travels at v, decaying by e^(-k x / v) on its way in
// (it has been in the column for x / v); ahead of it the initial value has only decayed.
// Nothing reaches back from the outlet, which only lets the column drain.
double advected_front(const TransportProblem& p, double x, double t) {
  const double behind = p.velocity > 0.0 ? p.c_inlet * std::exp(-p.reaction_rate * x / p.velocity) : 0.0;
  const double ahead = p.c_initial * std::exp(-p.reaction_rate * t);
  const double reach = p.velocity * t;
  if (x < reach) return behind;
  if (x > reach) return ahead;
  return 0.5 * (behind + ahead);
}
}  // namespace

double steady_inlet_response(double v, double dispersion, double k, double x) {
  if (k == 0.0) return 1.0;
  // Roots r1 > 0 > r2 of D r^2 - v r - k; r2 formed without the cancellation of v - w.
  const double w = std::sqrt(v * v + 4.0 * dispersion * k);
  const double r1 = (v + w) / (2.0 * dispersion);
  const double r2 = -2.0 * k / (v + w);
  const double ratio = r2 / r1;
  // Every exponent is at most 0: e^(r2 x), e^(r2 + r1 (x - 1)), e^(-w / D).
  const double numerator = std::exp(r2 * x) - ratio * std::exp(r2 + r1 * (x - 1.0));
  const double denominator = 1.0 - ratio * std::exp(-w / dispersion);
  return numerator / denominator;
}

namespace {
Responses both_responses(double v, double dispersion, double k, double x, double t) {
  if (x <= 0.0) return {1.0, 1.0};
  if (t <= 0.0) return {0.0, 0.0};
  if (images_suffice(v, dispersion, x, t)) return image_responses(v, dispersion, k, x, t);
  const double without_decay = series_response(v, dispersion, 0.0, x, t);
  return {without_decay, k == 0.0 ? without_decay : series_response(v, dispersion, k, x, t)};
}
}  // namespace

double inlet_response(double v, double dispersion, double k, double x, double t) {
  return both_responses(v, dispersion, k, x, t).with_decay;
}

double exact_concentration(const TransportProblem& p, double x, double t) {
  x = std::clamp(x, 0.0, 1.0);
  if (x == 0.0) return p.c_inlet;
  if (t <= 0.0) return p.c_initial;
  if (exact_form(p) == ExactForm::advected_front) return advected_front(p, x, t);
  const double v = p.velocity;
  const double d = p.dispersion;
  const double k = p.reaction_rate;
  const Responses u = both_responses(v, d, k, x, t);
  return p.c_initial * std::exp(-k * t) * (1.0 - u.without_decay) + p.c_inlet * u.with_decay;
}

double semi_infinite_concentration(const TransportProblem& p, double x, double t) {
  x = std::max(x, 0.0);
  if (x == 0.0) return p.c_inlet;
  if (t <= 0.0) return p.c_initial;
  if (exact_form(p) == ExactForm::advected_front) return advected_front(p, x, t);
  const double v = p.velocity;
  const double d = p.dispersion;
  const double k = p.reaction_rate;
  const double u = std::sqrt(v * v + 4.0 * k * d);
  const double s = 2.0 * std::sqrt(d * t);
  const double gap = x - v * t;
  // e^((v + u) x / 2D) erfc((x + u t) / s) = e^(-(x - v t)^2 / 4Dt - k t) erfcx((x + u t) / s),
  // and with k = 0 the same for the initial concentration's image term.
  const double front_exponent = -gap * gap / (4.0 * d * t);
  const double inlet = 0.5 * (std::exp((v - u) * x / (2.0 * d)) * std::erfc((x - u * t) / s) +
                              std::exp(front_exponent - k * t) * erfcx((x + u * t) / s));
  const double displaced = 0.5 * (std::erfc(gap / s) + std::exp(front_exponent) * erfcx((x + v * t) / s));
  return p.c_initial * std::exp(-k * t) * (1.0 - displaced) + p.c_inlet * inlet;
}
