// The exact concentration of the column problem that ade1d approximates:
// dC/dt = D d2C/dx2 - v dC/dx - k C on 0 <= x <= 1, C(0, t) = c_inlet, dC/dx(1, t) = 0,
// C(x, 0) = c_initial; absolute error below 1e-13 of max(|c_inlet|, |c_initial|) at every
// column Peclet number v / D, the front included: its distance from a point is formed
// without the rounding of v t. Also the same problem on the semi-infinite column x >= 0.
#pragma once

#include "exact/image_form.h"
#include "exact/series_form.h"

namespace ade1d {

// The coefficients of one problem, in double.
struct TransportProblem {
  double c_inlet = 0.0;
  double c_initial = 0.0;
  double velocity = 0.0;       // v
  double dispersion = 0.0;     // D
  double reaction_rate = 0.0;  // k
};

// True when the exact solution below is defined: D >= 0, v >= 0, k >= 0, all finite.
bool exact_solution_defined(const TransportProblem& problem);

// How the exact solution of a problem is formed: with dispersion, by the eigenfunction
// series and the image form; as a sharp front carried at v, with decay along its path,
// where D = 0 or the column Peclet number v / D is above ADVECTED_PECLET: the front is then
// sqrt(D t) = sqrt(x / Pe) < 1e-16 sqrt(x) wide where it passes x, and the dispersive forms
// differ from the advected front by less than rounding except within that width and at
// x = v t itself, by 1 / (2 sqrt(pi x Pe)) < 3e-17 / sqrt(x); there the advected front
// takes the mean of the values on its two sides.
enum class ExactForm { dispersive, advected_front };
ExactForm exact_form(const TransportProblem& problem);
constexpr double ADVECTED_PECLET = 1e32;

// C(x, t) for 0 <= x <= 1 and t > 0 (x is clamped to the column); needs exact_solution_defined.
// Every value lies in the range spanned by 0, c_inlet and c_initial, as the solution does.
double exact_concentration(const TransportProblem& problem, double x, double t);

// C(x, t) on the semi-infinite column for x >= 0 and t > 0 (x below 0 is taken as 0);
// needs exact_solution_defined. Without an outlet to reflect from, the advected front is
// the same as on the column.
double semi_infinite_concentration(const TransportProblem& problem, double x, double t);

// The response to a unit inlet concentration with zero initial concentration, U(x, t),
// and its limit for large t; C = c_initial e^(-kt) (1 - U with k = 0) + c_inlet U.
double inlet_response(double velocity, double dispersion, double reaction_rate, double x, double t);
double steady_inlet_response(double velocity, double dispersion, double reaction_rate, double x);

// A problem prepared once for evaluation at many (x, t): its form, the constants of the
// closed forms and the series' eigenvalues and coefficients for every time at which the
// series is used. The prepared functions give the same values as exact_concentration and
// semi_infinite_concentration, at the cost of the evaluation alone.
struct PreparedSolution {
  TransportProblem problem;
  ExactForm form = ExactForm::dispersive;
  ImageForm images;
  Series series;  // empty where the column Peclet number keeps to the images
};
PreparedSolution prepare_solution(const TransportProblem& problem);  // needs exact_solution_defined
double prepared_concentration(const PreparedSolution& prepared, double x, double t);
double prepared_semi_infinite_concentration(const PreparedSolution& prepared, double x, double t);

}  // namespace ade1d
