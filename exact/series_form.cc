#include "exact/series_form.h"

#include <cmath>
#include <numbers>

namespace ade1d {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double SERIES_CUTOFF_EXPONENT = 40.0;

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

// The sums' stopping test, the same in both places so that a table made for one (x, t)
// ends where the sum there ends.
bool past_cutoff(const Series& s, double beta, double x, double t) {
  return s.dispersion * beta * beta * t > s.h * x + SERIES_CUTOFF_EXPONENT;
}

}  // namespace

// Each coefficient a_m = D beta / (mu_m N_m) follows from Green's identity with the steady
// state, N_m = (beta^2 + h^2 + h) / (2 (beta^2 + h^2)) being the norm of sin(beta x).
Series series_terms(double v, double dispersion, double k, double x, double t) {
  Series s{v / (2.0 * dispersion), dispersion, k, {}};
  for (int m = 1;; ++m) {
    SeriesTerm term;
    term.beta = eigenvalue(m, s.h);
    const double q = term.beta * term.beta + s.h * s.h;
    term.rate = dispersion * q;
    term.coefficient = 2.0 * term.beta / (q + s.h);
    term.decayed_coefficient = term.coefficient * (term.rate / (term.rate + k));
    term.outlet_sine = std::sin(term.beta);
    s.terms.push_back(term);
    if (past_cutoff(s, term.beta, x, t)) return s;
  }
}

// Without decay the decayed coefficients are the others (rate / rate is 1) and e^(-kt) is 1:
// the one sum serves both.
UnitResponses series_sums(const Series& s, double x, double t) {
  UnitResponses sum;
  const bool decays = s.k != 0.0;
  for (const SeriesTerm& term : s.terms) {
    const double wave = std::exp(s.h * x - term.rate * t) * (x == 1.0 ? term.outlet_sine : std::sin(term.beta * x));
    sum.without_decay += term.coefficient * wave;
    if (decays) sum.with_decay += term.decayed_coefficient * wave;
    if (past_cutoff(s, term.beta, x, t)) break;
  }
  sum.with_decay = decays ? sum.with_decay * std::exp(-s.k * t) : sum.without_decay;
  return sum;
}

}  // namespace ade1d
