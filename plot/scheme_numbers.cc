/*
 * Judges a run from its parameters alone, without running it. scheme_numbers supplies the
 * dimensionless numbers, scheme_warnings tests them and the step count against the limits for
 * oscillation, growth and rounding, and scheme_report puts numbers and warnings together as text.
 */
#include "plot/scheme_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plot/shortest_decimal.h"
#include "problem/derived.h"
#include "problem/time_rules.h"

namespace ade1d {

namespace {
std::string line(const char* format, double v) {
  char text[160];
  std::snprintf(text, sizeof text, format, v);
  return text;
}
}  // namespace

SchemeNumbers scheme_numbers(const ProblemParameters& p) {
  SchemeNumbers n;
  // This number and the dispersion number are copied from p, not formed again, so a caller who
  // changes dt, dx or the velocity must also update those fields.
  n.peclet = p.peclet_number;
  n.courant = courant_number(p.velocity, p.dt, p.dx);
  n.dispersion = p.disp_number;
  n.reaction = reaction_number(p.reaction_rate, p.dt);
  return n;
}

bool weighted_scheme_unstable(double theta, double d, double courant, double reaction) {
  // With u = 1 - cos xi in [0, 2]: f(u) = (1 - 2 theta) ((2 d u + K)^2 + Cr^2 u (2 - u)) - 2 (2 d u + K),
  // a quadratic A u^2 + B u + C whose largest value on [0, 2] decides.
  const double w = 1.0 - 2.0 * theta;
  // With theta 0, d 0.51, Cr 0 and K 0: a = 1.0404, b = -2.04 and c = 0, so f(2) = 0.0816 and the
  // scheme grows; d = 0.5 gives f(2) = 0.
  const double a = w * (4.0 * d * d - courant * courant);
  const double b = w * (4.0 * d * reaction + 2.0 * courant * courant) - 4.0 * d;
  const double c = w * reaction * reaction - 2.0 * reaction;
  const auto f = [&](double u) { return (a * u + b) * u + c; };
  double largest = std::max(f(0.0), f(2.0));
  // Only a parabola that opens downward can peak between the ends. With theta 0, d 0.1, Cr 0.45
  // and K 0, f(0) is 0 and f(2) is -0.64, yet the vertex near u = 0.015 reaches about 3.8e-5,
  // which is growth.
  if (a < 0.0) {
    const double vertex = -b / (2.0 * a);
    if (vertex > 0.0 && vertex < 2.0) largest = std::max(largest, f(vertex));
  }
  // A neutral mode (f = 0, the uniform profile without reaction) is not growth.
  const double scale = std::fabs(a) * 4.0 + std::fabs(b) * 2.0 + std::fabs(c);
  // scale bounds |f| on [0, 2], so the tolerance follows the size of the terms; when all are zero
  // the strict comparison gives false.
  return largest > 1e-12 * scale;
}

double rounding_bound(const ProblemParameters& p) {
  // The negated comparison makes a NaN dt return 0 as well.
  if (!(p.dt > 0.0f)) return 0.0;
  const double scale = std::max(std::fabs(double{p.c_inlet}), std::fabs(double{p.c_initial}));
  if (!(scale > 0.0)) return 0.0;
  return static_cast<double>(last_step_of_run(p.dt, p.time_max)) * std::ldexp(1.0, -24);
}

std::vector<std::string> scheme_warnings(const ProblemParameters& p) {
  const SchemeNumbers n = scheme_numbers(p);
  std::vector<std::string> warnings;
  // The limit is passed from 16,778 steps on, as 1e-3 times 2^24 is about 16,777.2.
  if (const double bound = rounding_bound(p); bound > ROUNDING_WARNING) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "dt is so small that 32-bit rounding, not the scheme, sets the error: %d steps may move the "
                  "values by up to %.2g of the inlet or initial value; a larger dt is more accurate",
                  static_cast<int>(last_step_of_run(p.dt, p.time_max)), bound);
    warnings.push_back(text);
  }
  if (p.method_code != 1) return warnings;
  if (std::fabs(n.peclet) > 2.0f) {
    warnings.push_back("the grid Peclet number is above 2; the central differences are expected to oscillate");
  }
  if (weighted_scheme_unstable(p.gcn_theta, n.dispersion, n.courant, n.reaction)) {
    warnings.push_back(line("with theta = %.6g the scheme is unstable: some wave grows at every step "
                            "((1 - 2 theta) |z|^2 > 2 Re z)", p.gcn_theta));
  }
  return warnings;
}

std::vector<std::string> scheme_report(const ProblemParameters& p) {
  const SchemeNumbers n = scheme_numbers(p);
  std::vector<std::string> lines = {
      line("grid Peclet number   v dx / D     = %.6g", n.peclet),
      line("Courant number       v dt / dx    = %.6g", n.courant),
      line("dispersion number    D dt / dx^2  = %.6g", n.dispersion),
  };
  for (const std::string& warning : scheme_warnings(p)) lines.push_back("warning: " + warning);
  return lines;
}

std::string scheme_name(const ProblemParameters& p) {
  if (p.method_code != 1) return "Characteristic Averaging";
  return "Generalized Crank\u2013Nicolson, \u03b8 = " + shortest_decimal(p.gcn_theta);
}

}  // namespace ade1d
