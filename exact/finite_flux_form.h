// The equilibrium model of a column experiment on the finite column, in closed form, where a
// flux enters or is observed: R dc/dt = D d2c/dx2 - v dc/dx - k c on 0 <= x <= L, dc/dx = 0
// at the outlet x = L, c(x, 0) = c_initial; a flux inlet, v c_inlet = v c - D dc/dx at x = 0
// (third type), observed as the resident concentration c or the flux-averaged
// c - (D / v) dc/dx, or a concentration inlet, c(0, t) = c_inlet (first type), observed as
// the flux-averaged concentration (its resident one is the exact solution's,
// exact/exact_solution.h); anywhere in the column, under a step or any history of levels.
//
// Retardation is the slower clock of exact/equilibrium_forms.h, and the column is the unit
// one: below x stands for x / L, and v, D, k for v / RL, D / RL^2, k / R; h = v / 2D, the
// column Peclet number P = v / D, u = sqrt(v^2 + 4kD). Two forms, each used where it is
// exact, at the same switch as the exact solution's (exact/image_form.h, images_suffice):
//
// The images. With q = sqrt(h^2 + (s + k) / D), K = 2h / (q + h) (what a flux inlet lets
// in) and rho = (q - h) / (q + h) = 1 - K (what the outlet reflects), a unit step's
// transform is
//   flux inlet, resident                  K e^(hx) (e^(-qx) + rho e^(-q(2 - x))) / (s (1 - rho^2 e^(-2q)))
//   flux inlet, flux-averaged               e^(hx) (e^(-qx) - rho^2 e^(-q(2 - x))) / (s (1 - rho^2 e^(-2q)))
//   concentration inlet, flux-averaged      e^(hx) (e^(-qx) - rho^2 e^(-q(2 - x))) / (K s (1 + rho e^(-2q))).
// The inlet's source and the outlet's image at a = 2 - x are kept: with the semi-infinite
// column's A (a concentration inlet, resident), B (a flux inlet, resident) and F (a
// concentration inlet, flux-averaged) of exact/equilibrium_forms.h and C, the inverse of
// K^2 e^((h - q) a) / s, and e^(hx) = e^(-P (1 - x)) e^(ha), rho^2 / K = 1 / K - 2 + K,
//   flux inlet, resident                  B(x) + e^(-P (1 - x)) (B(a) - C(a))
//   flux inlet, flux-averaged             A(x) + e^(-P (1 - x)) (2 B(a) - A(a) - C(a))
//   concentration inlet, flux-averaged    F(x) + e^(-P (1 - x)) (2 A(a) - F(a) - B(a)).
// C by partial fractions in q and the inverses of e^(-a sqrt p) / (sqrt p + b) and
// e^(-a sqrt p) / (sqrt p + b)^2 (H. S. Carslaw and J. C. Jaeger (1959), "Conduction of heat
// in solids", appendix V), its poles at q = -h (double), -u / 2D and u / 2D gathered so
// that nothing cancels as k goes to 0 (xi(b) = (a + b t) / 2 sqrt(Dt), behind and front
// those of the source at a, exact/image_form.h):
//   C = 2 (v / (u + v))^2 (behind - front erfcx(xi(v)))
//       + front (v^2 t / 2D) (erfcx(xi(u)) - erfcx(xi(v)) - (xi(u) - xi(v)) erfcx'(xi(v))) / (xi(u) - xi(v))^2
//       + front v^2 sqrt(Dt) / (D (u + v)) erfcx'(xi(v)),
// the middle term erfcx''(xi(v)) / 2 times v^2 t / 2D without decay (exact/erfcx.h).
// What is left out is the rest of 1 / (1 - rho^2 e^(-2q)), or of 1 / (1 + rho e^(-2q)): its
// first term lies at 2 + x and carries e^(-P), so it is below a few times
// exp(-(P + (2 + x - v t)^2 / 4Dt)), under 1e-15 where images_suffice (P >= 36, or before
// anything returns from a second reflection); for a concentration inlet the term is
// rho / K = (q - h) / 2h times the source there, the flux-averaged weight D / v on its slope,
// which at most multiplies that bound by (2 + x) / (v t) where the Gaussian lets it matter,
// keeping it below 1e-12 from P = 0.1 on.
//
// The eigenfunction series (H. Brenner (1962), "The diffusion model of longitudinal mixing
// in beds of finite length"; M. Th. van Genuchten and W. J. Alves (1982), "Analytical
// solutions of the one-dimensional convective-dispersive solute transport equation"),
// derived again here with the steady profile S and Green's identity: for a flux inlet
// beta_m the m-th positive root of beta cot(beta) - beta^2 / P + P / 4 = 0, in
// ((m - 1) pi, m pi), mu_m = D (beta_m^2 + h^2) + k, N_m = beta_m^2 + h^2 + 2h,
//   resident        U = S(x) - sum 4 h beta_m / ((beta_m^2 + h^2 + k / D) N_m)
//                               e^(hx - mu_m t) (beta_m cos(beta_m x) + h sin(beta_m x))
//   flux-averaged   U = S_f(x) - sum 2 beta_m (beta_m^2 + h^2) / ((beta_m^2 + h^2 + k / D) N_m)
//                               e^(hx - mu_m t) sin(beta_m x);
// for a concentration inlet the exact solution's series (exact/series_form.h), beta_m the
// m-th positive root of beta cot(beta) = -h, a_m = 2 beta_m / (beta_m^2 + h^2 + h), observed
// through each term's flux-averaged shape e^(hx) sin(beta x) - (1 / 2h) d/dx e^(hx) sin(beta x),
//   flux-averaged   U = S_c(x) - sum a_m (beta_m^2 + h^2) / (beta_m^2 + h^2 + k / D)
//                               e^(hx - mu_m t) (sin(beta_m x) / 2 - beta_m cos(beta_m x) / 2h)
// (for t > 0 the series may be differentiated term by term: its terms fall like
// e^(-D beta^2 t)). S = S_f = S_c = 1 without decay. It serves where the images do not: there
// D t > 1/36, and the terms fall fast; its e^(hx) stays below e^18 (P < 36), so rounding
// stays near 1e-13.
//
// The observed value is c_initial e^(-kt) (1 - U0) + c_inlet U, U0 the response without
// decay, as on the semi-infinite column. Where D = 0 or P > ADVECTED_PECLET the column is
// the advected front of exact/exact_solution.h, from which nothing returns. Accuracy:
// within 1e-9 of max(|c_inlet|, |c_initial|) as the tests check it against the
// Laplace-domain model (exact/laplace_model.h) for P from 0.1 to 1000, inside the column
// and at its outlet, from before the first arrival to the tail: at most 6e-11, at P below 5,
// and below 1e-11 from P = 20 on (the forms agree with the semi-infinite column's to 1e-16
// where the outlet is e^(-35) away). A concentration inlet's flux-averaged value was also
// checked against c - (D / v) dc/dx of the exact solution by finite differences, to their 1e-8.
#pragma once

#include <span>
#include <vector>

#include "exact/column_conditions.h"
#include "exact/equilibrium_forms.h"
#include "exact/series_form.h"
#include "exact/unit_responses.h"

namespace ade1d {

// A term's shape, the wave e^(hx - rate t) times sine sin(beta x) + cosine cos(beta x):
//   flux inlet, resident                 sine 4 h^2 beta / ((beta^2 + h^2) N), cosine 4 h beta^2 / ((beta^2 + h^2) N)
//   flux inlet, flux-averaged            sine 2 beta / N, cosine 0
//   concentration inlet, flux-averaged   sine a / 2, cosine -a beta / 2h.
struct FluxSeriesTerm {
  double beta = 0.0;
  double rate = 0.0;     // mu_m without decay, D (beta^2 + h^2)
  double sine = 0.0;     // the shape's weights without decay
  double cosine = 0.0;
  double decayed = 1.0;  // with decay each weight is this times, rate / (rate + k)
  double outlet_sine = 0.0;    // sin(beta) and cos(beta), the term's wave at the outlet, where data are most often
  double outlet_cosine = 0.0;
};

// The terms of one problem on the unit column, D > 0, v > 0, in increasing beta.
struct FluxSeries {
  double h = 0.0;
  double dispersion = 0.0;
  double k = 0.0;
  std::vector<FluxSeriesTerm> terms;
};

// A problem prepared once for evaluation at many (x, t): the problem on the unit column
// with the constants of its sources, and the series' terms for every time at which the
// series is used (none where the images always suffice).
struct PreparedFluxColumn {
  double length = 1.0;
  bool flux_inlet = true;
  bool flux_observed = false;
  PreparedEquilibrium unit;  // v / L, D / L^2 given, the moving values v / RL, D / RL^2, k / R
  FluxSeries series;
};

// Needs equilibrium_problem_defined, a flux inlet or flux-averaged observations, v > 0 and
// length > 0 finite.
PreparedFluxColumn prepare_flux_column(const EquilibriumProblem& problem, double length);
// The same, for a concentration inlet taking the series' terms from the exact solution's of
// the problem on the unit column (v / RL, D / RL^2, k / R), `first_type`, where that is
// prepared already, rather than finding them again (they are found where it is empty).
PreparedFluxColumn prepare_flux_column(const EquilibriumProblem& problem, double length, const Series& first_type);

// U0 and U of a unit step into a clean column at 0 <= x <= L (clamped to the column), t > 0.
UnitResponses flux_column_responses(const PreparedFluxColumn& prepared, double x, double t);

// The series' term shapes at one position x (in the unit of L), for the many times of a
// curve there.
struct FluxColumnPoint {
  double x = 0.0;
  double unit_x = 0.0;  // x / L clamped to the column
  std::vector<double> shapes;
};
FluxColumnPoint flux_column_point(const PreparedFluxColumn& prepared, double x);

// U (decayed) or U0 at the point's x, the values of flux_column_responses to the bit.
double flux_column_point_response(const PreparedFluxColumn& prepared, const FluxColumnPoint& point, bool decayed,
                                  double t);

// The observed concentration under a history of levels (inlet_history_defined), as
// equilibrium_history_concentration has it: the initial value for t <= 0.
double flux_column_history_concentration(const PreparedFluxColumn& prepared, std::span<const InletLevel> history,
                                         double x, double t);

}  // namespace ade1d
