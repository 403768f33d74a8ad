#include "fit/least_squares.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multifit_nlinear.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ade1d {

namespace {

// The solver works on unbounded coordinates: v, D, k and pulse as their logarithms, so that
// every step keeps them above 0 (D and pulse must be; v and k can approach 0 as closely as
// the data ask), and a step in them is a relative change; the inlet and initial values,
// on which the model depends linearly, as they are.
bool on_log_scale(Parameter p) { return p != Parameter::inlet && p != Parameter::initial; }

// Finite-difference steps in those coordinates, relative to the value (or to the data's
// concentration scale for the inlet and initial values). The forward step of the iteration
// balances truncation against the exact solution's rounding, about 1e-13; the central
// step of the final Jacobian, whose truncation error falls as its square, can be larger.
constexpr double FORWARD_STEP = 3e-7;
constexpr double CENTRAL_STEP = 1e-5;
// A residual where the model cannot be evaluated: far larger than any real one, so that
// the solver shrinks its step instead.
constexpr double UNDEFINED_RESIDUAL = 1e10;

struct Problem {
  const Observations* o = nullptr;
  const FitSetup* s = nullptr;
  std::vector<Parameter> fitted;
  double scale = 1.0;  // the largest measured concentration: residuals are in its units
  // Of each residual: 1/sd (residual_weights) over the largest of them, so that no weight
  // lifts a residual towards UNDEFINED_RESIDUAL; weight_scale is that largest.
  std::vector<double> weight;
  double weight_scale = 1.0;
  std::size_t* sweeps = nullptr;  // counts the evaluations at every observation
  // The last residuals computed, reused by the Jacobian at the same point.
  std::vector<double> last_point;
  std::vector<double> last_residuals;
};

double coordinate_scale(const Problem& q, Parameter p, double coordinate) {
  return on_log_scale(p) ? 1.0 : std::max(std::fabs(coordinate), q.scale);
}

ModelParameters values_at(const Problem& q, const double* coordinates) {
  ModelParameters values = q.s->values;
  for (std::size_t j = 0; j < q.fitted.size(); ++j) {
    const Parameter p = q.fitted[j];
    value_of(values, p) = on_log_scale(p) ? std::exp(coordinates[j]) : coordinates[j];
  }
  return values;
}

// The model less the measured values, over the concentration scale, times the weight.
void residuals(const Problem& q, const ModelParameters& values, double* f) {
  const Observations& o = *q.o;
  if (q.sweeps != nullptr) ++*q.sweeps;
  if (!model_defined(q.s->model, values)) {
    std::fill(f, f + o.t.size(), UNDEFINED_RESIDUAL);
    return;
  }
  const PreparedModel model = prepare_model(q.s->model, values);
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    const double r = (prepared_model_concentration(model, o.x[i], o.t[i]) - o.c[i]) / q.scale * q.weight[i];
    f[i] = std::isfinite(r) ? r : UNDEFINED_RESIDUAL;
  }
}

std::vector<double> coordinates_of(const gsl_vector* x) {
  return std::vector<double>(x->data, x->data + x->size);
}

int residual_function(const gsl_vector* x, void* data, gsl_vector* f) {
  Problem& q = *static_cast<Problem*>(data);
  q.last_point = coordinates_of(x);
  residuals(q, values_at(q, q.last_point.data()), f->data);
  q.last_residuals.assign(f->data, f->data + f->size);
  return GSL_SUCCESS;
}

// Forward differences from the residuals at x, which the solver has just evaluated.
int jacobian_function(const gsl_vector* x, void* data, gsl_matrix* J) {
  Problem& q = *static_cast<Problem*>(data);
  std::vector<double> point = coordinates_of(x);
  const std::size_t n = q.o->t.size();
  if (point != q.last_point) {
    q.last_residuals.resize(n);
    residuals(q, values_at(q, point.data()), q.last_residuals.data());
    q.last_point = point;
  }
  std::vector<double> shifted(n);
  for (std::size_t j = 0; j < q.fitted.size(); ++j) {
    const double h = FORWARD_STEP * coordinate_scale(q, q.fitted[j], point[j]);
    const double base = point[j];
    point[j] = base + h;
    residuals(q, values_at(q, point.data()), shifted.data());
    point[j] = base;
    for (std::size_t i = 0; i < n; ++i) gsl_matrix_set(J, i, j, (shifted[i] - q.last_residuals[i]) / h);
  }
  return GSL_SUCCESS;
}

double largest_magnitude(const std::vector<double>& c) {
  double m = 0.0;
  for (const double v : c) m = std::max(m, std::fabs(v));
  return m > 0.0 ? m : 1.0;
}

Problem problem_for(const Observations& o, const FitSetup& s) {
  Problem q;
  q.o = &o;
  q.s = &s;
  q.fitted = fitted_parameters(s);
  q.scale = largest_magnitude(o.c);
  q.weight = residual_weights(o);
  q.weight_scale = q.weight.empty() ? 1.0 : *std::max_element(q.weight.begin(), q.weight.end());
  for (double& w : q.weight) w /= q.weight_scale;
  return q;
}

std::vector<double> coordinates_for(const Problem& q, const ModelParameters& values) {
  std::vector<double> coordinates;
  for (const Parameter p : q.fitted) {
    const double v = value_of(values, p);
    coordinates.push_back(on_log_scale(p) ? std::log(v) : v);
  }
  return coordinates;
}

// True when the last step changed no coordinate by more than the tolerance of its scale.
bool step_small(const Problem& q, const gsl_multifit_nlinear_workspace* w) {
  for (std::size_t j = 0; j < q.fitted.size(); ++j) {
    const double scale = coordinate_scale(q, q.fitted[j], gsl_vector_get(w->x, j));
    if (std::fabs(gsl_vector_get(w->dx, j)) > STEP_TOLERANCE * scale) return false;
  }
  return true;
}

// The relative offset of Bates and Watts: the part of the residuals that the Gauss-Newton
// step could still remove, per parameter, over the residual variance, both from the QR
// factors of J. It is the distance to the least-squares values in units of their standard
// errors, so a small value means the values are as good as the data make them, whatever
// the noise. Without noise the residuals are the model's own rounding and the offset
// says nothing; the step test decides then.
double relative_offset(const gsl_multifit_nlinear_workspace* w) {
  const std::size_t n = w->f->size;
  const std::size_t p = w->x->size;
  std::vector<double> qr(w->J->data, w->J->data + n * p), tau(p), f(w->f->data, w->f->data + n);
  gsl_matrix_view qr_view = gsl_matrix_view_array(qr.data(), n, p);
  gsl_vector_view tau_view = gsl_vector_view_array(tau.data(), p);
  gsl_vector_view f_view = gsl_vector_view_array(f.data(), n);
  if (gsl_linalg_QR_decomp(&qr_view.matrix, &tau_view.vector) != GSL_SUCCESS ||
      gsl_linalg_QR_QTvec(&qr_view.matrix, &tau_view.vector, &f_view.vector) != GSL_SUCCESS) {
    return INFINITY;
  }
  double removable = 0.0, remaining = 0.0;
  for (std::size_t i = 0; i < n; ++i) (i < p ? removable : remaining) += f[i] * f[i];
  return std::sqrt((removable / static_cast<double>(p)) / (remaining / static_cast<double>(n - p)));
}

struct WorkspaceFree {
  void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
};

// Runs the iteration on w; fills the outcome's count, convergence and reason.
void iterate(const Problem& q, gsl_multifit_nlinear_workspace* w, std::size_t max_iterations, FitOutcome& out) {
  out.iterations = 0;
  while (out.iterations < max_iterations) {
    const int status = gsl_multifit_nlinear_iterate(w);
    if (status == GSL_ENOPROG) {
      // Every step the trust region allowed, down to a tiny one, made the residuals larger:
      // the values are a minimum to the precision of the model.
      out.converged = true;
      out.stop_reason = "no smaller residuals could be found near the values";
      return;
    }
    ++out.iterations;
    if (status != GSL_SUCCESS) {
      out.stop_reason = std::string("the solver stopped: ") + gsl_strerror(status);
      return;
    }
    if (step_small(q, w)) {
      out.converged = true;
      out.stop_reason = "the last step changed no parameter by more than 1e-10 of its value";
      return;
    }
    if (relative_offset(w) <= OFFSET_TOLERANCE) {
      out.converged = true;
      out.stop_reason = "the values are within 1e-6 standard errors of the least-squares values";
      return;
    }
  }
  out.stop_reason = "no convergence within " + std::to_string(max_iterations) +
                    (max_iterations == 1 ? " iteration" : " iterations");
}

}  // namespace

FitOutcome fit_observations(const Observations& o, const FitSetup& s, const ModelParameters& start,
                            std::size_t max_iterations) {
  FitOutcome out;
  Problem q = problem_for(o, s);
  q.sweeps = &out.sweeps;
  out.fitted = q.fitted;
  const std::size_t n = o.t.size();
  const std::size_t p = q.fitted.size();
  if (p == 0 || n <= p) {
    out.error = "the fit needs more observations than fitted parameters";
    return out;
  }
  if (!model_defined(s.model, start)) {
    out.error = "the fit cannot start: the model is not defined at the starting values";
    return out;
  }
  gsl_error_handler_t* previous_handler = gsl_set_error_handler_off();
  gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
  parameters.trs = gsl_multifit_nlinear_trs_lm;
  std::unique_ptr<gsl_multifit_nlinear_workspace, WorkspaceFree> w(
      gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, n, p));
  gsl_multifit_nlinear_fdf fdf{};
  fdf.f = residual_function;
  fdf.df = jacobian_function;
  fdf.n = n;
  fdf.p = p;
  fdf.params = &q;
  std::vector<double> x0 = coordinates_for(q, start);
  gsl_vector_view x0_view = gsl_vector_view_array(x0.data(), p);
  const int status = w ? gsl_multifit_nlinear_init(&x0_view.vector, &fdf, w.get()) : GSL_ENOMEM;
  if (status == GSL_SUCCESS) {
    iterate(q, w.get(), max_iterations, out);
    out.produced = true;
    out.values = values_at(q, gsl_multifit_nlinear_position(w.get())->data);
  } else {
    out.error = std::string("the fit cannot start: ") + gsl_strerror(status);
  }
  gsl_set_error_handler(previous_handler);
  if (!out.produced) return out;
  out.model_c.resize(n);
  const PreparedModel fitted = prepare_model(s.model, out.values);
  for (std::size_t i = 0; i < n; ++i) out.model_c[i] = prepared_model_concentration(fitted, o.x[i], o.t[i]);
  out.jacobian = model_jacobian(o, s, out.values);
  out.sweeps += 1 + 2 * out.fitted.size();
  return out;
}

std::vector<double> model_jacobian(const Observations& o, const FitSetup& s, const ModelParameters& values) {
  const Problem q = problem_for(o, s);
  const std::size_t n = o.t.size();
  const std::size_t p = q.fitted.size();
  std::vector<double> point = coordinates_for(q, values);
  std::vector<double> J(n * p), up(n), down(n);
  for (std::size_t j = 0; j < p; ++j) {
    const double h = CENTRAL_STEP * coordinate_scale(q, q.fitted[j], point[j]);
    const double base = point[j];
    point[j] = base + h;
    residuals(q, values_at(q, point.data()), up.data());
    point[j] = base - h;
    residuals(q, values_at(q, point.data()), down.data());
    point[j] = base;
    // Back from the coordinate to the parameter: dp = p d(log p) on the log scale; and from
    // the scaled residuals to concentrations over sd.
    const double per_coordinate = on_log_scale(q.fitted[j]) ? value_of(values, q.fitted[j]) : 1.0;
    for (std::size_t i = 0; i < n; ++i) {
      J[i * p + j] = (up[i] - down[i]) / (2.0 * h) * q.scale * q.weight_scale / per_coordinate;
    }
  }
  return J;
}

}  // namespace ade1d
