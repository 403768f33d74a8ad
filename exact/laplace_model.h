// The observed concentration of the column models, from their transform in the Laplace
// variable s and a numerical inversion (exact/laplace_inversion.h), for every inlet type,
// observation, column and inlet history, equilibrium or not.
//
// Equilibrium: R dc/dt = D d2c/dx2 - v dc/dx - k c.
// Nonequilibrium (two-region, mobile-immobile; or two-site, equilibrium and kinetic sites),
// c1 the observed concentration:
//   beta R dc1/dt = D d2c1/dx2 - v dc1/dx - alpha (c1 - c2) - k c1
//   (1 - beta) R dc2/dt = alpha (c1 - c2) - k2 c2
// Initial c1 = c2 = initial. The inlet at x = 0 is a concentration (first-type, c1 = c_in(t))
// or a flux (third-type, v c_in(t) = v c1 - D dc1/dx); the column is semi-infinite or finite of
// length L with dc1/dx = 0 at L; the observed concentration is resident (c1) or flux-averaged
// (c1 - (D / v) dc1/dx). c_in(t) is piecewise constant: from time T_i it is L_i times the inlet
// value.
//
// In s, c2 = (alpha c1 + (1 - beta) R initial) / g with g = (1 - beta) R s + alpha + k2, and c1
// solves D c1'' - v c1' - p c1 = -S initial with p = beta R s + k + alpha ((1 - beta) R s + k2) / g,
// S = beta R + alpha (1 - beta) R / g (equilibrium: p = R s + k, S = R). With h = v / 2D,
// q = sqrt(h^2 + p / D), w = (q - h) D / v and rho = w / (1 + w), the response H to a unit inlet
// value is e^(-(q - h) x) times, on the semi-infinite column,
//   concentration inlet: 1 (resident), 1 + w (flux);  flux inlet: 1 / (1 + w), 1;
// on the finite column, with E = e^(-2q(L - x)), P_resident = 1 + rho E and
// P_flux = 1 + w - E w^2 / (1 + w), the profile P_observed over P_inlet type at x = 0.
// The unit step of the inlet is H / s; the initial concentration is (S / p) (1 - H).
// So at beta = 1 the model is the equilibrium model only where alpha k2 = 0: the second
// region, of no capacity, still removes alpha k2 / (alpha + k2) c1. For a large alpha it is
// the equilibrium model with the same R and decay k + k2.
//
// The inlet history is a sum of steps from T_i of L_i - L_(i-1) (L_0 before the first = 0),
// each the inverted unit step response shifted in time, so that every inversion is smooth
// away from its own jump; for t <= T_i a step contributes 0.
//
// Accuracy: absolute error below 1e-9 of max(|c_inlet|, |c_initial|), as the tests check it
// against the closed forms for column Peclet numbers v L / D (v x / D on the semi-infinite
// column) from 0.1 to 1000, from before the first arrival to the tail; 1.2e-10 measured, at
// the front at Peclet 1000. The inversion takes 20 terms up to Peclet v x / D = 10, 24 to
// 45, 28 to 60, 32 to 100, 40 to 200, 44 to 250, 48 to 300, 56 to 500 and 60 beyond, as the
// front at x needs. A sharper front needs more terms than the inversion has: at Peclet 2000
// the error is 2e-7, at 1e4 1e-4, at the front and ringing about it.
#pragma once

#include <complex>
#include <vector>

#include "exact/column_conditions.h"

namespace ade1d {

enum class TransportModel { equilibrium, nonequilibrium };
enum class ColumnKind { semi_infinite, finite };

struct ColumnExperiment {
  TransportModel model = TransportModel::equilibrium;
  InletType inlet_type = InletType::concentration;
  ObservedConcentration observed = ObservedConcentration::resident;
  ColumnKind column = ColumnKind::semi_infinite;
  double length = 1.0;  // L, for the finite column
  double c_inlet = 0.0;
  double c_initial = 0.0;
  double velocity = 0.0;        // v
  double dispersion = 0.0;      // D
  double reaction_rate = 0.0;   // k
  double retardation = 1.0;     // R
  double beta = 1.0;            // the nonequilibrium model's
  double alpha = 0.0;
  double immobile_reaction_rate = 0.0;  // k2
  std::vector<InletLevel> history = {{0.0, 1.0}};
};

// True when the model below is defined: v > 0, D > 0, R > 0, k >= 0, L > 0 for the finite
// column; for the nonequilibrium model also 0 < beta <= 1, alpha >= 0, k2 >= 0; the history's
// times increasing; everything finite.
bool laplace_model_defined(const ColumnExperiment& model);

// A model prepared once for evaluation at many (x, t): the constants that depend on
// neither s nor t, and the steps of the inlet history with the initial concentration.
struct HistoryStep {
  double time = 0.0;
  double step = 0.0;  // the inlet's change at time, times c_inlet
};
struct PreparedColumnExperiment {
  ColumnExperiment model;
  double h = 0.0;                // v / 2D
  double capacity = 0.0;         // (1 - beta) R, of the second region
  double mobile_capacity = 0.0;  // beta R, or R
  bool decays = false;           // k or k2 above 0: the initial concentration has its own inversion
  std::vector<HistoryStep> steps;
};
PreparedColumnExperiment prepare_column_experiment(const ColumnExperiment& model);  // needs laplace_model_defined

// The transforms at one s: of the response to a unit inlet step, and of the initial
// concentration's response to a unit initial concentration with no inlet.
struct ColumnTransforms {
  std::complex<double> step;
  std::complex<double> initial;
};
ColumnTransforms column_transforms(const PreparedColumnExperiment& prepared, double x, std::complex<double> s);

// The observed concentration at x (0 <= x, x <= L on the finite column) at each of the
// times, in their order; at t <= 0 the initial concentration. Each time since a step of
// the history, and since 0 for the initial concentration, is inverted in the range
// (2^(n-1), 2^n] that holds it: the times share the transform's values and its fraction in
// each range, so many times at one x cost little more than one, and a value is the same
// whichever times are asked for with it.
std::vector<double> column_concentrations(const PreparedColumnExperiment& prepared, double x, const std::vector<double>& times);
double column_concentration(const PreparedColumnExperiment& prepared, double x, double t);

}  // namespace ade1d
