#include "exact/laplace_inversion.h"

#include <cmath>
#include <numbers>

namespace ade1d {

using Complex = std::complex<double>;

InversionNodes inversion_nodes(double t_max, const InversionSettings& settings) {
  InversionNodes nodes;
  nodes.period = settings.period_factor * t_max;
  nodes.gamma = settings.abscissa - std::log(settings.tolerance) / (2.0 * nodes.period);
  const int count = 2 * settings.terms + 1;
  nodes.s.reserve(count);
  for (int j = 0; j < count; ++j) nodes.s.emplace_back(nodes.gamma, j * std::numbers::pi / nodes.period);
  return nodes;
}

namespace {

bool usable(Complex c) { return std::isfinite(c.real()) && std::isfinite(c.imag()) && c != Complex(0.0); }

}  // namespace

ContinuedFraction continued_fraction(const std::vector<Complex>& values) {
  ContinuedFraction fraction;
  // The power series a_j: the series' first term is halved, as the trapezoidal rule has it.
  // It stops before the first value that is 0 or not finite; the table needs an odd count.
  std::vector<Complex> a;
  for (std::size_t j = 0; j < values.size() && usable(values[j]); ++j) a.push_back(j == 0 ? 0.5 * values[j] : values[j]);
  if (a.empty()) return fraction;
  const int terms = static_cast<int>(a.size() - 1) / 2;
  fraction.d.push_back(a[0]);

  // The quotient-difference table, one column at a time: q holds q_r^(i), e holds e_r^(i).
  // One pass a column: e_r^(i) from q_r^(i), q_r^(i+1) and e_(r-1)^(i+1), then at once
  // q_(r+1)^(i-1) = q_r^(i) e_r^(i) / e_r^(i-1), over the entries no later one needs.
  std::vector<Complex> q(2 * terms), e(2 * terms + 1, Complex(0.0));
  for (int i = 0; i < 2 * terms; ++i) q[i] = quotient(a[i + 1], a[i]);
  for (int r = 1; r <= terms; ++r) {
    const Complex q_first = q[0];
    e[0] = q[1] - q[0] + e[1];
    for (int i = 1; i <= 2 * (terms - r); ++i) {
      e[i] = q[i + 1] - q[i] + e[i + 1];
      q[i - 1] = quotient(product(q[i], e[i]), e[i - 1]);
    }
    // d_(2r-1) = -q_r^(0), d_(2r) = -e_r^(0); a 0 ends the fraction there exactly, and what
    // the table gives after a division by 0 is not used.
    for (const Complex next : {-q_first, -e[0]}) {
      if (!usable(next)) return fraction;
      fraction.d.push_back(next);
    }
  }
  fraction.complete = a.size() == values.size();
  return fraction;
}

double invert_at(const InversionNodes& nodes, const ContinuedFraction& fraction, double t) {
  const std::vector<Complex>& d = fraction.d;
  if (d.empty()) return 0.0;
  const Complex z = std::polar(1.0, std::numbers::pi * t / nodes.period);
  // The fraction's numerators and denominators by the three-term recurrence
  // A_n = A_(n-1) + d_n z A_(n-2), from A_(-1) = 0, B_(-1) = 1, A_0 = d_0, B_0 = 1.
  Complex a_before(0.0), b_before(1.0), a(d[0]), b(1.0);
  const std::size_t last = d.size() - 1;
  for (std::size_t n = 1; n <= last; ++n) {
    Complex step = product(d[n], z);
    if (n == last && fraction.complete && last >= 2) {
      // The tail beyond d_2M, as the paper estimates it: the fraction continued with its
      // last two coefficients repeated, whose sum is a root of a quadratic.
      const Complex h = 0.5 * (1.0 + (d[last - 1] - d[last]) * z);
      step = -h * (1.0 - std::sqrt(1.0 + quotient(d[last] * z, h * h)));
    }
    const Complex a_next = a + product(step, a_before), b_next = b + product(step, b_before);
    a_before = a;
    b_before = b;
    a = a_next;
    b = b_next;
  }
  return std::exp(nodes.gamma * t) / nodes.period * quotient(a, b).real();
}

}  // namespace ade1d
