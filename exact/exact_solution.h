// The exact concentration of the column problem that ade1d approximates:
// dC/dt = D d2C/dx2 - v dC/dx - k C on 0 <= x <= 1, C(0, t) = c_inlet, dC/dx(1, t) = 0,
// C(x, 0) = c_initial; absolute error below 1e-9 for column Peclet numbers v / D up to 1e6.
// Also the same problem on the semi-infinite column x >= 0, without an outlet.
#pragma once

#include "exact/image_form.h"
#include "exact/series_form.h"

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
// where there is no dispersion to spread it. At the front itself, x = v t, the advected
// front takes the mean of the values on its two sides.
enum class ExactForm { dispersive, advected_front };
ExactForm exact_form(const TransportProblem& problem);

// C(x, t) for 0 <= x <= 1 and t > 0 (x is clamped to the column); needs exact_solution_defined.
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
