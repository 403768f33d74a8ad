// The equilibrium model of a column experiment in closed form on the semi-infinite column:
// R dc/dt = D d2c/dx2 - v dc/dx - k c on x >= 0, c(x, 0) = c_initial, a concentration or a
// flux inlet, the resident or the flux-averaged concentration, a step or any history of levels.
//
// The inlet at x = 0 from t = 0 on is a concentration (first type), c(0, t) = c_inlet, or a
// flux (third type), v c_inlet = v c - D dc/dx. The observed concentration is the resident c
// or the flux-averaged c - (D / v) dc/dx. Retardation is a slower clock for everything:
// c(x, t; R, v, D, k) = c(x, t; 1, v / R, D / R, k / R), so below R = 1 and v, D, k stand for
// v / R, D / R, k / R; the flux-averaged weight D / v and the flux inlet's condition are the
// same in either set. Sources: M. Th. van Genuchten and W. J. Alves (1982), "Analytical
// solutions of the one-dimensional convective-dispersive solute transport equation" (the
// resident forms of both inlets, with decay); J. C. Parker and M. Th. van Genuchten (1984),
// "Flux-averaged and volume-averaged concentrations in continuum approaches to solute
// transport" (the flux-averaged forms). Each form below was derived again from its Laplace
// transform, e^((h - q) x) times, in their order, 1 / p, 2h / (p (q + h)), (q + h) / (2hp)
// and 1 / p, with h = v / 2D and q = sqrt(h^2 + (p + k) / D).
//
// With u = sqrt(v^2 + 4 k D), s = 2 sqrt(D t), xi(b) = (x + b t) / s, a step of a unit inlet
// into a clean column gives U(x, t) (U0 the same with k = 0):
//   concentration inlet, resident   A = (1/2) e^((v - u) x / 2D) erfc(xi(-u))
//                                       + (1/2) e^((v + u) x / 2D) erfc(xi(u))
//   flux inlet, resident            B = v / (v + u) e^((v - u) x / 2D) erfc(xi(-u))
//                                       + v / (v - u) e^((v + u) x / 2D) erfc(xi(u))
//                                       + v^2 / (2 k D) e^(v x / D - k t) erfc(xi(v))
//                                   (k = 0: B = (1/2) erfc(xi(-v)) + sqrt(v^2 t / (pi D))
//                                       e^(-(x - v t)^2 / 4Dt) - (1/2) (1 + v x / D + v^2 t / D)
//                                       e^(v x / D) erfc(xi(v)))
//   concentration inlet, flux       (u + v) / (4v) e^((v - u) x / 2D) erfc(xi(-u))
//                                       - (u - v) / (4v) e^((v + u) x / 2D) erfc(xi(u))
//                                       + sqrt(D / (pi v^2 t)) e^(-(x - v t)^2 / 4Dt - k t)
//   flux inlet, flux                A: the flux-averaged concentration of a flux inlet is the
//                                       resident concentration of a concentration inlet.
// The observed value is c_initial e^(-kt) (1 - U0) + c_inlet U for either inlet, the column's
// own content decaying and being washed out by the inlet's water.
//
// Evaluation: every product e^(a) erfc(b) with a > 0 is formed as e^(a - b^2) erfcx(b), its
// exponent never positive, and the two large terms of B (their weights grow like 1 / k) as
// one slope of erfcx, exact as k goes to 0; the first-type resident form is the exact
// solution's own (exact/image_form.h). Where D = 0 or v / D > ADVECTED_PECLET every form is
// the advected front of exact/exact_solution.h: the forms differ from it and from each other
// by less than 1 / sqrt(pi x v / D) < 6e-17 / sqrt(x) at the front and by less than rounding
// elsewhere. Accuracy, at any Peclet number v x / D and any time: the resident
// forms within 1e-13 of max(|c_inlet|, |c_initial|); the flux-averaged form of a
// concentration inlet within 1e-13 of its own scale, max(|c_inlet|, |c_initial|) times
// (u + v) / 2v + sqrt(D / (pi v^2 t)) (it exceeds the inlet value where decay steepens the
// profile, and it is unbounded as t goes to 0 at the inlet, where a concentration inlet
// starts with an infinite dispersive flux). Checked against the published forms in long
// double where they can be evaluated (v x / D up to 11000, k not small; below 1e-15 there),
// and beyond that by the identities, the inlet's condition and the equation.
#pragma once

#include <span>

#include "exact/column_conditions.h"
#include "exact/exact_solution.h"
#include "exact/image_form.h"
#include "exact/unit_responses.h"

namespace ade1d {


struct EquilibriumProblem {
  double c_inlet = 0.0;
  double c_initial = 0.0;
  double velocity = 0.0;       // v, of the water
  double dispersion = 0.0;     // D
  double reaction_rate = 0.0;  // k
  double retardation = 1.0;    // R
  InletType inlet = InletType::concentration;
  ObservedConcentration observed = ObservedConcentration::resident;
};

// True when the forms are defined: everything finite, R > 0, D >= 0, k >= 0, and v > 0,
// or v >= 0 for a concentration inlet observed as resident (the one form without D / v).
bool equilibrium_problem_defined(const EquilibriumProblem& problem);

// The weights of one closed form on the pieces of the inlet's source (exact/image_form.h):
// U = behind_weight behind + front (source_weight erfcx(xi(u)) + slope_weight sqrt(Dt)
// erfcx_slope(xi(v), xi(u) - xi(v)) + gauss_weight / sqrt(Dt)).
struct FormWeights {
  double behind_weight = 0.0;
  double source_weight = 0.0;
  double slope_weight = 0.0;
  double gauss_weight = 0.0;
};

// One problem prepared for evaluation at many (x, t): the problem at v / R, D / R, k / R,
// the form of the exact solution that carries it, and for each of the two responses (without
// and with decay) the constants of the source and the weights of the observed form.
struct PreparedEquilibrium {
  EquilibriumProblem problem;  // as given
  TransportProblem moving;     // c_inlet, c_initial, v / R, D / R, k / R
  ExactForm form = ExactForm::dispersive;
  bool source_alone = true;  // the form is A: a concentration inlet resident, or a flux inlet flux-averaged
  ImageForm terms;           // the source's constants, without and with decay
  FormWeights plain;
  FormWeights decayed;
};
PreparedEquilibrium prepare_equilibrium(const EquilibriumProblem& problem);  // needs equilibrium_problem_defined

// U0 and U of a unit step into a clean column at x >= 0 (below 0 taken as 0), t > 0.
UnitResponses equilibrium_responses(const PreparedEquilibrium& prepared, double x, double t);

// The observed concentration at x >= 0 (below 0 taken as 0), the inlet held from t = 0: the
// initial value for t <= 0; the inlet value at x = 0 for a concentration inlet observed as
// resident. For t > 0 the same values, to rounding, as semi_infinite_concentration for that
// form.
double equilibrium_concentration(const PreparedEquilibrium& prepared, double x, double t);

// True when every time and level is finite and the times are at least 0 and never decrease.
bool inlet_history_defined(std::span<const InletLevel> history);

// The observed concentration under a history (needs inlet_history_defined): the column's
// own part c_initial e^(-kt) (1 - U0(t)) and c_inlet times the sum of the steps
// (level_i - level_(i-1)) U(t - time_i), level_0 = 0, a step contributing 0 for
// t <= time_i. For t <= 0 the initial value; while t <= time_1 the column's own part alone.
double equilibrium_history_concentration(const PreparedEquilibrium& prepared, std::span<const InletLevel> history,
                                         double x, double t);

}  // namespace ade1d
