#include "fit/least_squares.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_permutation.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace ade1d {

namespace {

// How the solver sees a parameter. D, pulse, R and alpha must stay above 0 and act by
// their relative size: their logarithms; so does v where the model needs a flow. v, k
// and k2 may be 0 and often are, where the logarithm would creep towards -inf in ever
// smaller steps while the slope of the model vanishes: they are kept in their own units
// over their scale, mirrored at 0 (the solver sees |u|) so that every step evaluates a
// defined model, and a step that crosses 0 puts them on their bound. beta, in (0, 1], is
// bounded the same way at 1, where the model is at equilibrium: beta = e^(-|u|). The inlet
// and initial values, on which the model depends linearly, over the concentration scale.
// The lag, which must stay below the time at which the data rise (lag_bound), as the
// logarithm of its distance from that bound.
enum class Coordinate { logarithm, bounded, linear, below };

Coordinate coordinate_of(const ColumnModel& model, Parameter p) {
  switch (p) {
    case Parameter::D:
    case Parameter::pulse:
    case Parameter::R:
    case Parameter::alpha: return Coordinate::logarithm;
    case Parameter::lag: return Coordinate::below;
    case Parameter::v: return needs_flow(model) ? Coordinate::logarithm : Coordinate::bounded;
    case Parameter::k:
    case Parameter::k2:
    case Parameter::beta: return Coordinate::bounded;
    case Parameter::inlet:
    case Parameter::initial: break;
  }
  return Coordinate::linear;
}

// A bounded parameter's bound, and the side its values lie on (+1 above, -1 below).
double bound_of(Parameter p) { return p == Parameter::beta ? 1.0 : 0.0; }
double side_of(Parameter p) { return p == Parameter::beta ? -1.0 : 1.0; }

// Finite-difference steps in those coordinates, so parts of each parameter's scale. The
// forward step of the iteration balances truncation against the model's rounding, about
// 1e-13 of the concentration scale for the exact solution and the closed forms. The
// Laplace-domain model rounds to a few 1e-13, its inversion multiplying the rounding of its
// sum by up to e^(gamma t): there the slopes' rounding, not their truncation, decides
// whether the gradient test can be met, and the step is larger (with 3e-7 and 3e-6 a
// nonequilibrium fit with noise of 0.01 stopped short of it; the truncation, smooth in the
// parameters, moves the minimum the iteration finds by a like part of its standard errors).
// The central step of the final Jacobian, whose truncation error falls as its square, can
// be larger.
constexpr double FORWARD_STEP = 3e-7;
constexpr double LAPLACE_FORWARD_STEP = 1e-5;
constexpr double CENTRAL_STEP = 1e-5;
// A residual where the model cannot be evaluated: far larger than any real one, so that
// the solver shrinks its step instead.
constexpr double UNDEFINED_RESIDUAL = 1e10;
// How often a parameter held at its bound may be let go again: once each, so that the
// held and free fits cannot alternate for ever.
constexpr int RELEASES_PER_PARAMETER = 1;

struct Problem {
  const Observations* o = nullptr;
  const FitSetup* s = nullptr;
  ModelParameters base;          // the values of every parameter the solver does not move
  std::vector<Parameter> free;   // those it moves
  std::vector<double> scale;     // per free parameter
  double residual_scale = 1.0;
  // Of each residual: 1/sd (residual_weights) over the largest of them, so that no weight
  // lifts a residual towards UNDEFINED_RESIDUAL; weight_scale is that largest.
  std::vector<double> weight;
  double weight_scale = 1.0;
  double lag_bound = INFINITY;   // the lag stays below it
  double offset_tolerance = OFFSET_TOLERANCE;  // the gradient test's
  std::size_t* sweeps = nullptr;  // counts the evaluations at every observation
  // The last residuals computed, reused by the Jacobian at the same point, with the model's
  // values there; and the model's values at the last point the solver accepted (the one
  // where it asks for the Jacobian), where the fit most often ends.
  std::vector<double> last_point;
  std::vector<double> last_residuals;
  std::vector<double> last_model;
  ModelParameters accepted;
  std::vector<double> accepted_model;
};

double value_from(const Problem& q, Parameter p, double u, double scale) {
  switch (coordinate_of(q.s->model, p)) {
    case Coordinate::logarithm: return std::exp(u);
    case Coordinate::bounded: return p == Parameter::beta ? std::exp(-std::fabs(u)) : scale * std::fabs(u);
    case Coordinate::below: return q.lag_bound - std::exp(u);
    case Coordinate::linear: break;
  }
  return scale * u;
}

double coordinate_from(const Problem& q, Parameter p, double value, double scale) {
  switch (coordinate_of(q.s->model, p)) {
    case Coordinate::logarithm: return std::log(value);
    case Coordinate::below: return std::log(q.lag_bound - value);
    case Coordinate::bounded:
      if (p == Parameter::beta) return -std::log(value);
      break;
    case Coordinate::linear: break;
  }
  return value / scale;
}

ModelParameters values_at(const Problem& q, const double* coordinates) {
  ModelParameters values = q.base;
  for (std::size_t j = 0; j < q.free.size(); ++j) {
    value_of(values, q.free[j]) = value_from(q, q.free[j], coordinates[j], q.scale[j]);
  }
  return values;
}

// The model less the measured values, over the residual scale, times the weight; the
// model's values in model when asked for (empty where it is not defined).
void residuals(const Problem& q, const ModelParameters& values, double* f, std::vector<double>* model = nullptr) {
  const Observations& o = *q.o;
  if (q.sweeps != nullptr) ++*q.sweeps;
  if (model != nullptr) model->clear();
  if (!model_defined(q.s->model, values)) {
    std::fill(f, f + o.t.size(), UNDEFINED_RESIDUAL);
    return;
  }
  const std::vector<double> c = prepared_model_values(prepare_model(q.s->model, values), o.x, o.t);
  if (model != nullptr) *model = c;
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    const double r = (c[i] - o.c[i]) / q.residual_scale * q.weight[i];
    f[i] = std::isfinite(r) ? std::clamp(r, -UNDEFINED_RESIDUAL, UNDEFINED_RESIDUAL) : UNDEFINED_RESIDUAL;
  }
}

std::vector<double> coordinates_of(const gsl_vector* x) { return std::vector<double>(x->data, x->data + x->size); }

int residual_function(const gsl_vector* x, void* data, gsl_vector* f) {
  Problem& q = *static_cast<Problem*>(data);
  q.last_point = coordinates_of(x);
  residuals(q, values_at(q, q.last_point.data()), f->data, &q.last_model);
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
    residuals(q, values_at(q, point.data()), q.last_residuals.data(), &q.last_model);
    q.last_point = point;
  }
  q.accepted = values_at(q, point.data());
  q.accepted_model = q.last_model;
  std::vector<double> shifted(n);
  const double step =
      model_route(q.s->model, values_at(q, point.data())) == ModelRoute::laplace ? LAPLACE_FORWARD_STEP : FORWARD_STEP;
  for (std::size_t j = 0; j < q.free.size(); ++j) {
    const double base = point[j];
    // Away from the mirror: from a point at the bound the step goes into the allowed side.
    const double h = base < 0.0 ? -step : step;
    point[j] = base + h;
    residuals(q, values_at(q, point.data()), shifted.data());
    point[j] = base;
    for (std::size_t i = 0; i < n; ++i) gsl_matrix_set(J, i, j, (shifted[i] - q.last_residuals[i]) / h);
  }
  return GSL_SUCCESS;
}

// The parts of the residuals' squares that the Gauss-Newton step could still remove and
// that it cannot, from the QR factors of J with column pivoting: directions in which J is
// singular to RANK_TOLERANCE (combinations that do not change the model) remove nothing.
struct Removable {
  double removable = INFINITY;
  double remaining = 0.0;
  std::size_t rank = 0;  // 0: the model does not change with any parameter
};
constexpr double RANK_TOLERANCE = 1e-10;

Removable removable_part(const gsl_matrix* J, const gsl_vector* residual) {
  const std::size_t n = residual->size;
  const std::size_t p = J->size2;
  std::vector<double> qr(J->data, J->data + n * p), tau(p), f(residual->data, residual->data + n), norm(p);
  gsl_matrix_view qr_view = gsl_matrix_view_array(qr.data(), n, p);
  gsl_vector_view tau_view = gsl_vector_view_array(tau.data(), p);
  gsl_vector_view f_view = gsl_vector_view_array(f.data(), n);
  gsl_vector_view norm_view = gsl_vector_view_array(norm.data(), p);
  gsl_permutation* permutation = gsl_permutation_alloc(p);
  int sign = 0;
  Removable r;
  const bool done = permutation != nullptr &&
                    gsl_linalg_QRPT_decomp(&qr_view.matrix, &tau_view.vector, permutation, &sign, &norm_view.vector) ==
                        GSL_SUCCESS &&
                    gsl_linalg_QR_QTvec(&qr_view.matrix, &tau_view.vector, &f_view.vector) == GSL_SUCCESS;
  if (permutation != nullptr) gsl_permutation_free(permutation);
  if (!done) return r;
  std::size_t rank = 0;
  while (rank < p && std::fabs(qr[rank * p + rank]) > RANK_TOLERANCE * std::fabs(qr[0])) ++rank;
  r.removable = 0.0;
  r.rank = rank;
  for (std::size_t i = 0; i < n; ++i) (i < rank ? r.removable : r.remaining) += f[i] * f[i];
  return r;
}

constexpr const char* ROUNDING_REACHED = "what a step could still remove from the residuals is below the rounding of the model";

// The gradient test, in no parameter's units: the relative offset of Bates and Watts (the
// distance to the least-squares values in standard errors) within tolerance, or, without
// noise, what is left to remove below the rounding of the model; where the solver stalled
// (no step it could take lowered the residuals), within STALLED_OFFSET_TOLERANCE. "" when
// not met.
std::string gradient_test(const Removable& r, std::size_t n, std::size_t p, double tolerance, bool stalled = false) {
  if (!std::isfinite(r.removable) || r.rank == 0) return "";
  const double offset2 = (r.removable / static_cast<double>(p)) / (r.remaining / static_cast<double>(n - p));
  if (offset2 <= tolerance * tolerance) {
    if (tolerance == OFFSET_TOLERANCE) return "the values are within 1e-6 standard errors of the least-squares values";
    char within[32];
    std::snprintf(within, sizeof within, "%g", tolerance);
    return "the values are within " + std::string(within) + " standard errors of the least-squares values";
  }
  if (stalled && offset2 <= STALLED_OFFSET_TOLERANCE * STALLED_OFFSET_TOLERANCE) {
    return "no step could lower the residuals, and the values are within 1e-3 standard errors of the least-squares "
           "values";
  }
  if (r.removable <= static_cast<double>(n) * ROUNDING_RESIDUAL * ROUNDING_RESIDUAL) return ROUNDING_REACHED;
  return "";
}

// The model's rounding in units of the residual scale: the exact solution's and the closed
// forms', and the Laplace-domain model's (exact/laplace_inversion.h).
constexpr double CLOSED_ROUNDING = 1e-13;
constexpr double LAPLACE_ROUNDING = 1e-12;
double model_rounding(const Problem& q, const double* coordinates) {
  return model_route(q.s->model, values_at(q, coordinates)) == ModelRoute::laplace ? LAPLACE_ROUNDING : CLOSED_ROUNDING;
}

// What a step could still remove may lie below the rounding of the sum of squares itself,
// 2 sum r_i e_i with the model's rounding e_i, whose spread is 2 |r| rounding: there the
// solver cannot tell a step nearer the least-squares values from one farther away, and
// tries ever smaller ones in vain (with noise of 0.01 on 40 observations the Laplace-domain
// model gets there at about 3e-5 standard errors, short of OFFSET_TOLERANCE). Twice that spread.
bool below_sum_rounding(const Removable& r, double rounding) {
  return std::isfinite(r.removable) && r.rank > 0 && r.removable <= 4.0 * rounding * std::sqrt(r.removable + r.remaining);
}

struct WorkspaceFree {
  void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
};

enum class Stop { converged, bound_reached, failed, limit };

// A bounded parameter within this part of its scale of 0 counts as at the bound when the
// gradient pushes it below.
constexpr double NEAR_BOUND = 1e-2;

// The bounded parameter nearest its bound among those within NEAR_BOUND of it whose
// gradient of the sum of squares is positive (so that lowering it lowers the sum).
bool pushed_to_bound(const Problem& q, const gsl_multifit_nlinear_workspace* w, std::size_t& crossed) {
  const std::size_t n = q.o->t.size();
  double nearest = INFINITY;
  for (std::size_t j = 0; j < q.free.size(); ++j) {
    const double u = gsl_vector_get(w->x, j);
    if (coordinate_of(q.s->model, q.free[j]) != Coordinate::bounded || !(std::fabs(u) <= NEAR_BOUND)) continue;
    double gradient = 0.0;
    for (std::size_t i = 0; i < n; ++i) gradient += gsl_matrix_get(w->J, i, j) * gsl_vector_get(w->f, i);
    if (u < 0.0) gradient = -gradient;  // the mirror: d|u| = -du there
    if (gradient > 0.0 && std::fabs(u) < nearest) {
      nearest = std::fabs(u);
      crossed = j;
    }
  }
  return std::isfinite(nearest);
}

// The gradient test at w's position, or what a step could remove there below the rounding of
// the sum of squares; "" when neither is met.
std::string convergence_test(const Problem& q, const gsl_multifit_nlinear_workspace* w, std::size_t n, std::size_t p,
                             bool stalled = false) {
  const Removable removable = removable_part(w->J, w->f);
  if (below_sum_rounding(removable, model_rounding(q, w->x->data))) return ROUNDING_REACHED;
  return gradient_test(removable, n, p, q.offset_tolerance, stalled);
}

// Runs the iteration on w until it converges, fails, reaches max_iterations in all or
// moves a bounded parameter across 0 (whose index is then `crossed`).
Stop iterate(const Problem& q, gsl_multifit_nlinear_workspace* w, std::size_t max_iterations, FitOutcome& out,
             std::size_t& crossed) {
  const std::size_t n = q.o->t.size(), p = q.free.size();
  // A refit to a looser tolerance whose start passes it needs no step (one started on the
  // profile's ridge); a fit to OFFSET_TOLERANCE always takes one, which the values it reports
  // have always had.
  if (const std::string test = q.offset_tolerance > OFFSET_TOLERANCE ? convergence_test(q, w, n, p) : "";
      !test.empty()) {
    out.stop_reason = test;
    return Stop::converged;
  }
  while (out.iterations < max_iterations) {
    if (stopped(*q.s)) {
      out.stop_reason = STOPPED_REASON;
      return Stop::failed;
    }
    const int status = gsl_multifit_nlinear_iterate(w);
    if (status == GSL_ENOPROG) {
      // Every step the trust region allowed, down to a tiny one, made the residuals larger:
      // a minimum only if the gradient says so too; or a bounded parameter near its bound
      // that the gradient pushes below it, where the mirror turns every step back.
      if (pushed_to_bound(q, w, crossed)) return Stop::bound_reached;
      const std::string test = convergence_test(q, w, n, p, true);
      out.stop_reason = test.empty() ? "no smaller residuals could be found near the values, yet the gradient is not 0 there"
                                     : test;
      return test.empty() ? Stop::failed : Stop::converged;
    }
    ++out.iterations;
    if (status != GSL_SUCCESS) {
      out.stop_reason = std::string("the solver stopped: ") + gsl_strerror(status);
      return Stop::failed;
    }
    for (std::size_t j = 0; j < p; ++j) {
      if (coordinate_of(q.s->model, q.free[j]) == Coordinate::bounded && gsl_vector_get(w->x, j) <= 0.0) {
        crossed = j;
        return Stop::bound_reached;
      }
    }
    const std::string test = convergence_test(q, w, n, p);
    if (!test.empty()) {
      out.stop_reason = test;
      return Stop::converged;
    }
  }
  out.stop_reason = "no convergence within " + std::to_string(max_iterations) +
                    (max_iterations == 1 ? " iteration" : " iterations");
  return Stop::limit;
}

// One run of the solver on the free parameters from values; values becomes where it ended.
Stop solve(Problem& q, ModelParameters& values, std::size_t max_iterations, FitOutcome& out, std::size_t& crossed) {
  const std::size_t n = q.o->t.size(), p = q.free.size();
  q.base = values;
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
  std::vector<double> x0;
  for (std::size_t j = 0; j < p; ++j) x0.push_back(coordinate_from(q, q.free[j], value_of(values, q.free[j]), q.scale[j]));
  gsl_vector_view x0_view = gsl_vector_view_array(x0.data(), p);
  const int status = w ? gsl_multifit_nlinear_init(&x0_view.vector, &fdf, w.get()) : GSL_ENOMEM;
  if (status != GSL_SUCCESS) {
    out.stop_reason = std::string("the solver could not start: ") + gsl_strerror(status);
    return Stop::failed;
  }
  const Stop stop = iterate(q, w.get(), max_iterations, out, crossed);
  values = values_at(q, gsl_multifit_nlinear_position(w.get())->data);
  return stop;
}

double largest_magnitude(const std::vector<double>& c) {
  double m = 0.0;
  for (const double v : c) m = std::max(m, std::fabs(v));
  return m;
}

// The residuals at values and the one-sided slope of them as parameter p leaves its
// bound by a step of its scale; whether that slope lowers the sum of squares by more than
// the gradient test allows (the parameter then leaves its bound), and the value a
// Newton step along it reaches.
bool leaves_bound(const Problem& q, const ModelParameters& values, Parameter p, double scale, std::size_t fitted,
                  double& release_value) {
  const std::size_t n = q.o->t.size();
  std::vector<double> r(n), up(n);
  residuals(q, values, r.data());
  ModelParameters shifted = values;
  const double h = CENTRAL_STEP * scale;
  value_of(shifted, p) += side_of(p) * h;
  residuals(q, shifted, up.data());
  double jr = 0.0, jj = 0.0, rr = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double j = (up[i] - r[i]) / h;
    jr += j * r[i];
    jj += j * j;
    rr += r[i] * r[i];
  }
  if (!(jr < 0.0 && jj > 0.0)) return false;
  const Removable along{jr * jr / jj, rr - jr * jr / jj, 1};
  if (!gradient_test(along, n, fitted, q.offset_tolerance).empty()) return false;
  // beta stays above 0: at most half the way there.
  const double distance = p == Parameter::beta ? std::min(-jr / jj, 0.5) : -jr / jj;
  release_value = bound_of(p) + side_of(p) * distance;
  return true;
}

}  // namespace

namespace {
void set_weights(Problem& q) {
  q.weight = residual_weights(*q.o);
  q.weight_scale = q.weight.empty() ? 1.0 : *std::max_element(q.weight.begin(), q.weight.end());
  for (double& w : q.weight) w /= q.weight_scale;
}
}  // namespace

double residual_scale_of(const Observations& o, const FitSetup& s) {
  double m = largest_magnitude(o.c);
  if (!is_fitted(s, Parameter::inlet)) m = std::max(m, std::fabs(s.values.inlet));
  if (!is_fitted(s, Parameter::initial)) m = std::max(m, std::fabs(s.values.initial));
  return m > 0.0 && std::isfinite(m) ? m : 1.0;
}

double lag_bound(const Observations& o, const FitSetup& s) {
  double largest = 0.0;
  for (const double c : o.c) largest = std::max(largest, std::fabs(c - s.values.initial));
  double bound = INFINITY;
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    if (std::fabs(o.c[i] - s.values.initial) > RISE_PART * largest) bound = std::min(bound, o.t[i]);
  }
  return bound;
}

double parameter_scale(const Observations& o, const ModelParameters& values, Parameter p, double residual_scale) {
  const double value = std::fabs(value_of(values, p));
  const double t_max = o.t.empty() ? 1.0 : std::max(*std::max_element(o.t.begin(), o.t.end()), 1e-300);
  const double x_max = o.x.empty() ? 1.0 : *std::max_element(o.x.begin(), o.x.end());
  if (p == Parameter::beta) return value;
  switch (coordinate_of(ColumnModel{}, p)) {
    case Coordinate::logarithm: return value;
    case Coordinate::below: return std::max(value, 1e-2 * t_max);
    case Coordinate::bounded: {
      const double least = p == Parameter::v ? (x_max > 0.0 ? x_max : 1.0) / t_max * 1e-3 : 1.0 / t_max;
      return std::max(value, std::isfinite(least) ? least : 1.0);
    }
    case Coordinate::linear: break;
  }
  return std::max(value, residual_scale);
}

FitOutcome fit_observations(const Observations& o, const FitSetup& s, const ModelParameters& start,
                            std::size_t max_iterations, bool with_jacobian, double offset_tolerance) {
  FitOutcome out;
  out.model = s.model;
  out.stop = s.stop;
  out.fitted = fitted_parameters(s);
  out.at_bound.assign(out.fitted.size(), false);
  out.residual_scale = residual_scale_of(o, s);
  const std::size_t n = o.t.size();
  const std::size_t p = out.fitted.size();
  if (p == 0 || n <= p) {
    out.error = "the fit needs more observations than fitted parameters";
    return out;
  }
  if (!model_defined(s.model, start)) {
    out.error = "the fit cannot start: the model is not defined at the starting values";
    return out;
  }
  for (const Parameter f : out.fitted) {
    if (coordinate_of(s.model, f) == Coordinate::logarithm && !(value_of(start, f) > 0.0)) {
      out.error = "the fit cannot start: " + std::string(parameter_name(f)) + " must start above 0";
      return out;
    }
  }
  Problem q;
  if (is_fitted(s, Parameter::lag)) {
    q.lag_bound = lag_bound(o, s);
    if (!(start.lag < q.lag_bound)) {
      out.error = std::isfinite(q.lag_bound) ? "the lag cannot be fitted from " + std::to_string(start.lag) +
                                                   ": the data rise at t = " + std::to_string(q.lag_bound) +
                                                   ", and the lag must stay below that time"
                                             : "the lag cannot be fitted: the data do not rise";
      return out;
    }
  }
  gsl_error_handler_t* previous_handler = gsl_set_error_handler_off();
  q.o = &o;
  q.s = &s;
  q.residual_scale = out.residual_scale;
  q.offset_tolerance = offset_tolerance;
  set_weights(q);
  q.sweeps = &out.sweeps;
  std::vector<double> scales;
  for (const Parameter f : out.fitted) scales.push_back(parameter_scale(o, start, f, q.residual_scale));
  std::vector<int> releases(p, 0);
  ModelParameters values = start;
  // A bounded parameter that starts at its bound starts on it, to be let go if it must.
  for (std::size_t j = 0; j < p; ++j) {
    const Parameter f = out.fitted[j];
    if (coordinate_of(s.model, f) == Coordinate::bounded && side_of(f) * (value_of(start, f) - bound_of(f)) <= 0.0) {
      out.at_bound[j] = true;
    }
  }
  Stop stop = Stop::converged;
  for (;;) {
    q.free.clear();
    q.scale.clear();
    for (std::size_t j = 0; j < p; ++j) {
      if (out.at_bound[j]) continue;
      q.free.push_back(out.fitted[j]);
      q.scale.push_back(scales[j]);
    }
    std::size_t crossed = 0;
    if (q.free.empty()) {
      stop = Stop::converged;
      out.stop_reason = "every fitted parameter is at its bound";
    } else {
      stop = solve(q, values, max_iterations, out, crossed);
    }
    if (stop == Stop::bound_reached) {
      const Parameter held = q.free[crossed];
      value_of(values, held) = bound_of(held);
      out.at_bound[static_cast<std::size_t>(std::find(out.fitted.begin(), out.fitted.end(), held) - out.fitted.begin())] = true;
      continue;
    }
    if (stop != Stop::converged) break;
    // Held at the bound, a parameter must raise the sum of squares as it leaves it.
    bool released = false;
    for (std::size_t j = 0; j < p && !released; ++j) {
      double release_value = 0.0;
      if (!out.at_bound[j] || releases[j] >= RELEASES_PER_PARAMETER) continue;
      if (leaves_bound(q, values, out.fitted[j], scales[j], p, release_value)) {
        out.at_bound[j] = false;
        ++releases[j];
        value_of(values, out.fitted[j]) = release_value;
        released = true;
      }
    }
    if (!released) break;
  }
  gsl_set_error_handler(previous_handler);
  out.converged = stop == Stop::converged;
  out.produced = true;
  out.values = values;
  const bool accepted = !q.accepted_model.empty() &&
                        std::all_of(ALL_PARAMETERS.begin(), ALL_PARAMETERS.end(), [&](Parameter f) {
                          return value_of(q.accepted, f) == value_of(out.values, f);
                        });
  if (accepted) {
    out.model_c = q.accepted_model;
  } else {
    out.model_c = prepared_model_values(prepare_model(s.model, out.values), o.x, o.t);
    out.sweeps += 1;
  }
  for (const Parameter f : out.fitted) out.parameter_scale.push_back(parameter_scale(o, out.values, f, out.residual_scale));
  if (!with_jacobian || stopped(s)) return out;
  out.jacobian = model_jacobian(o, s, out.values);
  out.sweeps += 1 + 2 * out.fitted.size();
  return out;
}

std::vector<double> model_jacobian(const Observations& o, const FitSetup& s, const ModelParameters& values) {
  Problem q;
  q.o = &o;
  q.s = &s;
  q.residual_scale = residual_scale_of(o, s);
  set_weights(q);
  const std::vector<Parameter> fitted = fitted_parameters(s);
  const std::size_t n = o.t.size();
  const std::size_t p = fitted.size();
  std::vector<double> J(n * p), at(n), up(n), down(n);
  residuals(q, values, at.data());
  for (std::size_t j = 0; j < p; ++j) {
    const Parameter f = fitted[j];
    const double value = value_of(values, f);
    ModelParameters shifted = values;
    // Steps in the parameter's own units: a part of its scale, or of its value for those
    // fitted as logarithms; with dC/dp = (dC/d log p) / p for those.
    const Coordinate coordinate = coordinate_of(s.model, f);
    const double h = coordinate == Coordinate::logarithm ? CENTRAL_STEP * value
                                                         : CENTRAL_STEP * parameter_scale(o, values, f, q.residual_scale);
    // Near its bound a bounded parameter steps away from it only, in the direction side.
    const double side = side_of(f);
    const bool one_sided = coordinate == Coordinate::bounded && side * (value - bound_of(f)) - h < 0.0;
    value_of(shifted, f) = value + side * h;
    residuals(q, shifted, up.data());
    value_of(shifted, f) = one_sided ? value + side * 2.0 * h : value - side * h;
    residuals(q, shifted, down.data());
    for (std::size_t i = 0; i < n; ++i) {
      // At a bound the second-order one-sided difference (-3 f0 + 4 f1 - f2) / (2 h).
      const double d = side * (one_sided ? (4.0 * up[i] - 3.0 * at[i] - down[i]) / (2.0 * h) : (up[i] - down[i]) / (2.0 * h));
      J[i * p + j] = d * q.residual_scale * q.weight_scale;
    }
  }
  return J;
}

}  // namespace ade1d
