#include "fit/fit_statistics.h"

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multifit_nlinear.h>

#include <algorithm>
#include <cmath>

#include "fit/fit_verdict.h"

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

// The sums of the weighted residuals w (c - C), w = 1/sd (or 1), in units of the residual
// scale, then back in the data's; R^2 against the weighted mean, in units of the data's
// largest magnitude, where a model far above the data makes it -inf, not NaN. The weights
// of R^2 are taken over the largest, so that none overflows when squared.
double add_sums(const Observations& o, const FitOutcome& fit, FitStatistics& s) {
  const double scale = fit.residual_scale;
  const std::vector<double> w = residual_weights(o);
  const double largest_weight = *std::max_element(w.begin(), w.end());
  double largest = 0.0;
  for (const double c : o.c) largest = std::max(largest, std::fabs(c));
  if (!(largest > 0.0)) largest = scale;
  double mean = 0.0, total = 0.0;
  for (std::size_t i = 0; i < o.c.size(); ++i) {
    const double wn = w[i] / largest_weight;
    mean += wn * wn * (o.c[i] / largest);
    total += wn * wn;
  }
  mean /= total;
  double ssq = 0.0, data_ssq = 0.0, spread = 0.0;
  for (std::size_t i = 0; i < o.c.size(); ++i) {
    const double wn = w[i] / largest_weight;
    const double r = w[i] * (o.c[i] / scale - fit.model_c[i] / scale);
    const double in_data = wn * (o.c[i] / largest - fit.model_c[i] / largest);
    ssq += r * r;
    data_ssq += in_data * in_data;
    spread += wn * wn * (o.c[i] / largest - mean) * (o.c[i] / largest - mean);
  }
  s.ssq = ssq * scale * scale;
  s.rmse = std::sqrt(ssq / static_cast<double>(s.n)) * scale;
  s.r2 = spread > 0.0 ? 1.0 - data_ssq / spread : NAN;
  return ssq;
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

bool bounded_below(Parameter p) { return p == Parameter::v || p == Parameter::k || p == Parameter::k2; }

void add_errors(const FitOutcome& fit, Matrix scaled, const std::vector<double>& norms, double ssq, FitStatistics& s) {
  const std::size_t p = scaled.columns;
  Matrix covariance{p, p, std::vector<double>(p * p)};
  gsl_matrix_view j_view = scaled.view();
  gsl_matrix_view c_view = covariance.view();
  gsl_multifit_nlinear_covar(&j_view.matrix, 0.0, &c_view.matrix);
  const double s2 = ssq / static_cast<double>(s.degrees_of_freedom);
  const double one_sided = gsl_cdf_tdist_Pinv(0.95, static_cast<double>(s.degrees_of_freedom));
  for (std::size_t a = 0; a < p; ++a) {
    // s^2 and the columns both in units of the residual scale, which so cancels; the square
    // root before dividing by the norm, so that nothing underflows.
    const double se = std::sqrt(s2 * covariance.data[a * p + a]) / norms[a];
    const Parameter f = fit.fitted[a];
    const double estimate = value_of(fit.values, f);
    s.std_error.push_back(se);
    s.t_value.push_back(estimate / se);
    const bool at_bound = a < fit.at_bound.size() && fit.at_bound[a];
    if (f == Parameter::beta) {
      // beta's bound is 1, above: the interval ends there.
      s.ci_low.push_back(at_bound ? 1.0 - one_sided * se : estimate - s.t_quantile * se);
      s.ci_high.push_back(at_bound ? 1.0 : std::min(estimate + s.t_quantile * se, 1.0));
      continue;
    }
    double low = at_bound ? 0.0 : estimate - s.t_quantile * se;
    if (bounded_below(f)) low = std::max(low, 0.0);
    s.ci_low.push_back(low);
    s.ci_high.push_back(at_bound ? one_sided * se : estimate + s.t_quantile * se);
  }
  // The correlations need no scale: that of the scaled columns is that of the parameters.
  for (std::size_t a = 0; a < p; ++a) {
    for (std::size_t b = 0; b < p; ++b) {
      const double cab = covariance.data[a * p + b];
      s.correlation.push_back(cab / std::sqrt(covariance.data[a * p + a] * covariance.data[b * p + b]));
    }
  }
}

// Pairs of estimates whose correlation is 1 to the four places the report shows.
bool correlated_pair(const FitOutcome& fit, FitStatistics& s) {
  const std::size_t p = fit.fitted.size();
  for (std::size_t a = 0; a < p; ++a) {
    for (std::size_t b = a + 1; b < p; ++b) {
      if (!(std::fabs(s.correlation[a * p + b]) < LARGEST_CORRELATION)) {
        s.dependent = {fit.fitted[a], fit.fitted[b]};
        return true;
      }
    }
  }
  return false;
}

void forget_errors(FitStatistics& s) {
  s.identifiable = false;
  s.std_error.clear();
  s.t_value.clear();
  s.ci_low.clear();
  s.ci_high.clear();
  s.correlation.clear();
}

void add_parameter_statistics(const Observations& o, const FitOutcome& fit, double ssq, FitStatistics& s) {
  const std::size_t n = o.t.size();
  const std::size_t p = fit.fitted.size();
  // Each column in units of the residual scale, then scaled to length 1: the decision and
  // the covariance then depend on the units of neither the data nor the parameters. A
  // column whose parameter, changed by its scale, barely moves the model is a parameter
  // without effect.
  Matrix scaled{n, p, fit.jacobian};
  for (double& e : scaled.data) e /= fit.residual_scale;
  std::vector<double> norms(p, 0.0);
  for (std::size_t j = 0; j < p; ++j) {
    double largest = 0.0;
    for (std::size_t i = 0; i < n; ++i) largest = std::max(largest, std::fabs(scaled.data[i * p + j]));
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double e = largest > 0.0 ? scaled.data[i * p + j] / largest : 0.0;
      sum += e * e;
    }
    norms[j] = largest * std::sqrt(sum);
    const double scale = j < fit.parameter_scale.size() ? fit.parameter_scale[j] : 1.0;
    const double effect = norms[j] * scale / std::sqrt(static_cast<double>(n));
    if (!(effect >= LEAST_EFFECT && std::isfinite(norms[j]))) {
      s.identifiable = false;
      s.dependent = {fit.fitted[j]};
      return;
    }
    for (std::size_t i = 0; i < n; ++i) scaled.data[i * p + j] /= norms[j];
  }
  check_identifiable(fit, scaled, s);
  if (!s.identifiable) return;
  add_errors(fit, scaled, norms, ssq, s);
  if (correlated_pair(fit, s)) forget_errors(s);
}

}  // namespace

FitStatistics fit_statistics(const Observations& o, const FitOutcome& fit) {
  FitStatistics s;
  const std::size_t n = o.t.size();
  const std::size_t p = fit.fitted.size();
  s.n = n;
  s.degrees_of_freedom = n - p;
  s.t_quantile = gsl_cdf_tdist_Pinv(0.975, static_cast<double>(s.degrees_of_freedom));
  const double ssq = add_sums(o, fit, s);
  add_parameter_statistics(o, fit, ssq, s);
  std::vector<double> residuals(n);
  for (std::size_t i = 0; i < n; ++i) residuals[i] = o.c[i] - fit.model_c[i];
  s.runs = residual_runs(o, residuals);
  s.failure = fit_verdict(o, fit, s);
  if (!s.failure.empty()) return s;
  s.profile = profile_intervals(o, fit, s.std_error, s.t_quantile);
  s.failure = undetermined_parameter(o, fit, s);
  return s;
}

}  // namespace ade1d
