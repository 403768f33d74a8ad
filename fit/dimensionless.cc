/*
 * Turns fitted parameter values and their covariance into dimensionless numbers with standard
 * errors. Each number is first written as a product of powers, and one routine then evaluates
 * either that product or its exact derivative in one factor. The derivatives are carried through
 * the covariance, whose rows and columns must follow the order of the fitted parameters. No state
 * is kept between calls.
 */
#include "fit/dimensionless.h"

#include <algorithm>

namespace ade1d {

namespace {

// A number as L^length_power times its parameters to their powers: each number is such a
// product, so its gradient is known exactly.
struct Factor {
  Parameter parameter;
  int power;
};
struct Monomial {
  int length_power = 0;
  std::vector<Factor> factors;
};

// Each parameter may appear in one factor only, since the gradient is taken factor by factor. P,
// for example, is L^1 v^1 D^-1.
Monomial monomial_of(Dimensionless d, const ColumnModel& model) {
  const Parameter second = model.k2_follows_k ? Parameter::k : Parameter::k2;
  switch (d) {
    case Dimensionless::P: return {1, {{Parameter::v, 1}, {Parameter::D, -1}}};
    case Dimensionless::R: return {0, {{Parameter::R, 1}}};
    case Dimensionless::beta: return {0, {{Parameter::beta, 1}}};
    case Dimensionless::omega: return {1, {{Parameter::alpha, 1}, {Parameter::v, -1}}};
    case Dimensionless::mu1: return {1, {{Parameter::k, 1}, {Parameter::v, -1}}};
    case Dimensionless::mu2: return {1, {{second, 1}, {Parameter::v, -1}}};
  }
  return {};
}

// A decay constant neither fitted nor given takes its number out of those that apply.
bool has_decay(const FitSetup& s, Parameter p) { return is_fitted(s, p) || is_given(s, p); }

bool applies(Dimensionless d, const FitSetup& s) {
  const bool two_regions = s.model.kind == TransportModel::nonequilibrium;
  switch (d) {
    case Dimensionless::P: return true;
    case Dimensionless::R: return in_model(s, Parameter::R);
    case Dimensionless::mu1: return has_decay(s, Parameter::k);
    case Dimensionless::mu2:
      return two_regions && has_decay(s, s.model.k2_follows_k ? Parameter::k : Parameter::k2);
    default: return two_regions;
  }
}

// The product with the factor `skip` left out (none: -1), and that factor's power one less.
double product(const Monomial& m, const ModelParameters& values, double length, int skip) {
  double g = std::pow(length, m.length_power);
  for (int i = 0; i < static_cast<int>(m.factors.size()); ++i) {
    const Factor& f = m.factors[static_cast<std::size_t>(i)];
    const double value = value_of(values, f.parameter);
    // With L = 10, v = 2 and D = 0.5, P is 40 and its derivative in D is 10 * 2 * (-1) * 0.5^-2 =
    // -80. A factor of power 1 contributes pow(value, 0) = 1, so the derivative in k stays right
    // at k = 0.
    g *= i == skip ? f.power * std::pow(value, f.power - 1) : std::pow(value, f.power);
  }
  return g;
}

}  // namespace

std::string_view dimensionless_name(Dimensionless d) {
  // Indexed by the enumerator's value, so the order must be that of Dimensionless; the same holds
  // for the definitions below.
  constexpr std::string_view names[] = {"P", "R", "beta", "omega", "mu1", "mu2"};
  return names[static_cast<std::size_t>(d)];
}

std::string_view dimensionless_definition(Dimensionless d) {
  constexpr std::string_view definitions[] = {"v L / D", "", "", "alpha L / v", "k L / v", "k2 L / v"};
  return definitions[static_cast<std::size_t>(d)];
}

double reference_length(const ColumnModel& model, const Observations& o) {
  if (!model.semi_infinite || o.x.empty()) return model.length;
  const double deepest = *std::max_element(o.x.begin(), o.x.end());
  // A length of 0 would make P, omega, mu1 and mu2 vanish whatever the parameters.
  return deepest > 0.0 ? deepest : model.length;
}

std::vector<double> parameter_covariance(const FitStatistics& st) {
  const std::size_t p = st.std_error.size();
  if (p == 0 || st.correlation.size() != p * p) return {};
  std::vector<double> c(p * p);
  for (std::size_t a = 0; a < p; ++a) {
    // Errors 0.2 and 0.005 with correlation 0.5 give the covariance 0.5 * 0.2 * 0.005 = 0.0005.
    for (std::size_t b = 0; b < p; ++b) c[a * p + b] = st.correlation[a * p + b] * st.std_error[a] * st.std_error[b];
  }
  return c;
}

std::vector<DimensionlessNumber> dimensionless_numbers(const FitSetup& s, const ModelParameters& values,
                                                       const std::vector<Parameter>& fitted,
                                                       const std::vector<double>& covariance, double length) {
  const std::size_t p = fitted.size();
  // With nothing fitted an empty covariance counts as known, which does no harm: every number is
  // then fixed.
  const bool known = covariance.size() == p * p;
  std::vector<DimensionlessNumber> numbers;
  for (const Dimensionless d : ALL_DIMENSIONLESS) {
    const Monomial m = monomial_of(d, s.model);
    // Numbers that do not apply are computed and kept too, so a number's place in the result is
    // its enumerator's value.
    DimensionlessNumber n{.number = d, .applies = applies(d, s), .value = product(m, values, length, -1)};
    // The gradient in the fitted parameters: a parameter appears in one factor at most.
    std::vector<double> gradient(p, 0.0);
    for (std::size_t j = 0; j < p; ++j) {
      for (std::size_t i = 0; i < m.factors.size(); ++i) {
        if (m.factors[i].parameter != fitted[j]) continue;
        gradient[j] = product(m, values, length, static_cast<int>(i));
        n.fixed = false;
      }
    }
    if (n.fixed) {
      n.std_error = std::isfinite(n.value) ? 0.0 : NAN;
    } else if (known && std::isfinite(n.value)) {
      // The double sum takes in the correlations: v and D pull P in opposite directions, so a
      // positive correlation between them lowers its error.
      double variance = 0.0;
      for (std::size_t a = 0; a < p; ++a) {
        for (std::size_t b = 0; b < p; ++b) variance += gradient[a] * covariance[a * p + b] * gradient[b];
      }
      // Rounding can leave a variance that should be 0 slightly negative, and its root would be
      // NaN.
      n.std_error = std::sqrt(std::max(variance, 0.0));
    }
    numbers.push_back(n);
  }
  return numbers;
}

}  // namespace ade1d
