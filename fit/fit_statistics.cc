#include "fit/fit_statistics.h"

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multifit_nlinear.h>

#include <cmath>

namespace ade1d {

namespace {

// The part of a parameter in the combinations that leave the model unchanged that makes
// it one of them.
constexpr double DEPENDENT_WEIGHT = 0.2;

struct Matrix {
  std::size_t rows = 0, columns = 0;
  std::vector<double> data;
  gsl_matrix_view view() { return gsl_matrix_view_array(data.data(), rows, columns); }
};

// The sums of the weighted residuals w (c - C), w = 1/sd (or 1); R^2 against the weighted
// mean of the concentrations.
void add_sums(const Observations& o, const FitOutcome& fit, FitStatistics& s) {
  const std::vector<double> w = residual_weights(o);
  double mean = 0.0, total = 0.0;
  for (std::size_t i = 0; i < o.c.size(); ++i) {
    mean += w[i] * w[i] * o.c[i];
    total += w[i] * w[i];
  }
  mean /= total;
  double spread = 0.0;
  for (std::size_t i = 0; i < o.c.size(); ++i) {
    const double r = w[i] * (o.c[i] - fit.model_c[i]);
    s.ssq += r * r;
    spread += w[i] * w[i] * (o.c[i] - mean) * (o.c[i] - mean);
  }
  s.rmse = std::sqrt(s.ssq / static_cast<double>(s.n));
  s.r2 = spread > 0.0 ? 1.0 - s.ssq / spread : NAN;
}

// Whether the scaled columns of J are independent; the dependent parameters when not.
void check_identifiable(const FitOutcome& fit, Matrix scaled, FitStatistics& s) {
  const std::size_t p = scaled.columns;
  Matrix v{p, p, std::vector<double>(p * p)};
  std::vector<double> singular(p), work(p);
  gsl_matrix_view a = scaled.view();
  gsl_matrix_view v_view = v.view();
  gsl_vector_view singular_view = gsl_vector_view_array(singular.data(), p);
  gsl_vector_view work_view = gsl_vector_view_array(work.data(), p);
  const bool decomposed =
      gsl_linalg_SV_decomp(&a.matrix, &v_view.matrix, &singular_view.vector, &work_view.vector) == GSL_SUCCESS;
  // The right singular vectors of the small singular values span the combinations of
  // parameters that leave the model unchanged; a parameter with a fair part in them is
  // one that the data cannot tell from the others.
  std::vector<double> weight(p, 0.0);
  for (std::size_t k = 0; k < p; ++k) {
    if (decomposed && singular[k] >= SINGULAR_RATIO * singular[0]) continue;
    s.identifiable = false;
    for (std::size_t j = 0; j < p; ++j) weight[j] += v.data[j * p + k] * v.data[j * p + k];
  }
  for (std::size_t j = 0; j < p; ++j) {
    if (!s.identifiable && !(std::sqrt(weight[j]) < DEPENDENT_WEIGHT)) s.dependent.push_back(fit.fitted[j]);
  }
}

void add_errors(const FitOutcome& fit, Matrix scaled, const std::vector<double>& norms, FitStatistics& s) {
  const std::size_t p = scaled.columns;
  Matrix covariance{p, p, std::vector<double>(p * p)};
  gsl_matrix_view j_view = scaled.view();
  gsl_matrix_view c_view = covariance.view();
  gsl_multifit_nlinear_covar(&j_view.matrix, 0.0, &c_view.matrix);
  const double s2 = s.ssq / static_cast<double>(s.degrees_of_freedom);
  for (std::size_t a = 0; a < p; ++a) {
    const double variance = s2 * covariance.data[a * p + a] / (norms[a] * norms[a]);
    const double estimate = value_of(fit.values, fit.fitted[a]);
    s.std_error.push_back(std::sqrt(variance));
    s.t_value.push_back(estimate / s.std_error.back());
    s.ci_low.push_back(estimate - s.t_quantile * s.std_error.back());
    s.ci_high.push_back(estimate + s.t_quantile * s.std_error.back());
  }
  // The correlations need no scale: that of the scaled columns is that of the parameters.
  for (std::size_t a = 0; a < p; ++a) {
    for (std::size_t b = 0; b < p; ++b) {
      const double cab = covariance.data[a * p + b];
      s.correlation.push_back(cab / std::sqrt(covariance.data[a * p + a] * covariance.data[b * p + b]));
    }
  }
}

}  // namespace

FitStatistics fit_statistics(const Observations& o, const FitOutcome& fit) {
  FitStatistics s;
  const std::size_t n = o.t.size();
  const std::size_t p = fit.fitted.size();
  s.n = n;
  s.degrees_of_freedom = n - p;
  s.t_quantile = gsl_cdf_tdist_Pinv(0.975, static_cast<double>(s.degrees_of_freedom));
  add_sums(o, fit, s);

  // Each column scaled to length 1: the decision and the covariance then do not depend
  // on the units of the parameters. A column of zeros is a parameter without effect.
  Matrix scaled{n, p, fit.jacobian};
  std::vector<double> norms(p, 0.0);
  for (std::size_t j = 0; j < p; ++j) {
    for (std::size_t i = 0; i < n; ++i) norms[j] += scaled.data[i * p + j] * scaled.data[i * p + j];
    norms[j] = std::sqrt(norms[j]);
    if (!(norms[j] > 0.0 && std::isfinite(norms[j]))) {
      s.identifiable = false;
      s.dependent = {fit.fitted[j]};
      return s;
    }
    for (std::size_t i = 0; i < n; ++i) scaled.data[i * p + j] /= norms[j];
  }
  check_identifiable(fit, scaled, s);
  if (s.identifiable) add_errors(fit, scaled, norms, s);
  return s;
}

}  // namespace ade1d
