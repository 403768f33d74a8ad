#include "fit/dimensionless.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fit/fit_testing.h"

namespace ade1d {

namespace {

using P = Parameter;

// Each number written out as a reader would, k2 being k where the model ties them.
double by_hand(Dimensionless d, const ColumnModel& m, const ModelParameters& p, double L) {
  const double k2 = m.k2_follows_k ? p.k : p.k2;
  switch (d) {
    case Dimensionless::P: return p.v * L / p.D;
    case Dimensionless::R: return p.R;
    case Dimensionless::beta: return p.beta;
    case Dimensionless::omega: return p.alpha * L / p.v;
    case Dimensionless::mu1: return p.k * L / p.v;
    case Dimensionless::mu2: return k2 * L / p.v;
  }
  return NAN;
}

ColumnModel two_regions(bool k2_follows_k) {
  ColumnModel m;
  m.kind = TransportModel::nonequilibrium;
  m.inlet_type = InletType::flux;
  m.observed = ObservedConcentration::flux_averaged;
  m.k2_follows_k = k2_follows_k;
  return m;
}

ModelParameters nonequilibrium_values() {
  ModelParameters p = model_values(2.5, 0.3, 0.04);
  p.R = 1.8;
  p.beta = 0.45;
  p.alpha = 0.7;
  p.k2 = 0.11;
  return p;
}

// A covariance with every correlation in play: A A^T of a fixed A.
std::vector<double> covariance_of(std::size_t p) {
  std::vector<double> a(p * p), c(p * p, 0.0);
  for (std::size_t i = 0; i < p * p; ++i) a[i] = 0.01 * (1.0 + static_cast<double>((i * 7) % 5)) * (i % 3 == 1 ? -1 : 1);
  for (std::size_t i = 0; i < p; ++i) {
    for (std::size_t j = 0; j < p; ++j) {
      for (std::size_t k = 0; k < p; ++k) c[i * p + j] += a[i * p + k] * a[j * p + k];
    }
  }
  return c;
}

// The delta method against an independent computation: the gradient of the number written
// by hand, by central differences, propagated through the covariance.
TEST(Dimensionless, ErrorsAreTheCovariancePropagatedThroughTheNumbers) {
  struct Case {
    std::string what;
    ColumnModel model;
    ModelParameters values;
    std::vector<Parameter> fitted;
  };
  const std::vector<Case> cases = {
      {"equilibrium, v and D", ColumnModel{}, model_values(12.0, 3.6, 0.02), {P::v, P::D}},
      {"equilibrium, v, D, k", ColumnModel{}, model_values(1.0, 0.01, 0.3), {P::v, P::D, P::k}},
      {"two regions, all", two_regions(false), nonequilibrium_values(),
       {P::v, P::D, P::k, P::R, P::k2, P::beta, P::alpha}},
      {"two regions, k2 following k", two_regions(true), nonequilibrium_values(), {P::D, P::k, P::beta, P::alpha}},
  };
  const double L = 30.0;
  for (const Case& c : cases) {
    const FitSetup s = setup_fitting(c.model, c.values, c.fitted);
    const std::size_t p = c.fitted.size();
    const std::vector<double> covariance = covariance_of(p);
    const std::vector<DimensionlessNumber> numbers = dimensionless_numbers(s, c.values, c.fitted, covariance, L);
    ASSERT_EQ(numbers.size(), DIMENSIONLESS_COUNT);
    for (const DimensionlessNumber& n : numbers) {
      const std::string what = c.what + ": " + std::string(dimensionless_name(n.number));
      EXPECT_DOUBLE_EQ(n.value, by_hand(n.number, c.model, c.values, L)) << what;
      std::vector<double> gradient(p);
      for (std::size_t j = 0; j < p; ++j) {
        const double h = 1e-6 * std::fabs(value_of(c.values, c.fitted[j]));
        ModelParameters up = c.values, down = c.values;
        value_of(up, c.fitted[j]) += h;
        value_of(down, c.fitted[j]) -= h;
        gradient[j] = (by_hand(n.number, c.model, up, L) - by_hand(n.number, c.model, down, L)) / (2 * h);
      }
      double variance = 0.0;
      for (std::size_t a = 0; a < p; ++a) {
        for (std::size_t b = 0; b < p; ++b) variance += gradient[a] * covariance[a * p + b] * gradient[b];
      }
      EXPECT_NEAR(n.std_error, std::sqrt(variance), 1e-7 * std::sqrt(variance) + 1e-300) << what;
      if (n.fixed) {
        EXPECT_EQ(variance, 0.0) << what;
      }
    }
  }
}

// Cases with a known answer: the relative error of P is that of D when D alone is fitted;
// R's is its own; mu2 tied to k moves as mu1 does; a number of fixed parameters has no
// error; without a covariance, none is known.
TEST(Dimensionless, KnownAnswersAndWhichNumbersApply) {
  const ModelParameters values = nonequilibrium_values();
  FitSetup s = setup_fitting(ColumnModel{}, values, {P::D});
  const std::vector<double> se_D = {0.03 * 0.03};
  std::vector<DimensionlessNumber> n = dimensionless_numbers(s, values, {P::D}, se_D, 10.0);
  EXPECT_DOUBLE_EQ(n[0].value, 2.5 * 10.0 / 0.3);
  EXPECT_NEAR(n[0].std_error, n[0].value * 0.03 / 0.3, 1e-12 * n[0].value);
  EXPECT_TRUE(n[4].fixed);
  EXPECT_EQ(n[4].std_error, 0.0);
  // The equilibrium model without R and k has P alone; given them, R and mu1 too.
  const auto applying = [](const std::vector<DimensionlessNumber>& numbers) {
    std::string names;
    for (const DimensionlessNumber& d : numbers) names += d.applies ? std::string(dimensionless_name(d.number)) + " " : "";
    return names;
  };
  EXPECT_EQ(applying(n), "P ");
  s.given[static_cast<std::size_t>(P::R)] = true;
  s.given[static_cast<std::size_t>(P::k)] = true;
  EXPECT_EQ(applying(dimensionless_numbers(s, values, {P::D}, se_D, 10.0)), "P R mu1 ");

  const FitSetup tied = setup_fitting(two_regions(true), values, {P::R, P::k});
  FitStatistics st;
  st.std_error = {0.2, 0.005};
  st.correlation = {1.0, 0.5, 0.5, 1.0};
  const std::vector<double> covariance = parameter_covariance(st);
  EXPECT_EQ(covariance, std::vector<double>({0.2 * 0.2, 0.5 * 0.2 * 0.005, 0.5 * 0.2 * 0.005, 0.005 * 0.005}));
  n = dimensionless_numbers(tied, values, {P::R, P::k}, covariance, 10.0);
  EXPECT_EQ(applying(n), "P R beta omega mu1 mu2 ");
  EXPECT_DOUBLE_EQ(n[1].std_error, 0.2);
  EXPECT_DOUBLE_EQ(n[5].value, n[4].value);
  EXPECT_DOUBLE_EQ(n[5].std_error, 10.0 * 0.005 / 2.5);
  EXPECT_DOUBLE_EQ(n[5].std_error, n[4].std_error);
  const std::vector<DimensionlessNumber> unknown = dimensionless_numbers(tied, values, {P::R, P::k}, {}, 10.0);
  EXPECT_TRUE(std::isnan(unknown[1].std_error) && !unknown[1].fixed);
  EXPECT_EQ(unknown[0].std_error, 0.0);
  // Without flow mu1 has no value, and so no error.
  const ModelParameters still = model_values(0.0, 0.3, 0.1);
  const std::vector<DimensionlessNumber> no_flow =
      dimensionless_numbers(setup_fitting(ColumnModel{}, still, {P::D, P::k}), still, {P::D, P::k}, covariance, 1.0);
  EXPECT_EQ(no_flow[0].value, 0.0);
  EXPECT_FALSE(std::isfinite(no_flow[4].value));
  EXPECT_TRUE(std::isnan(no_flow[4].std_error));
}

TEST(Dimensionless, TheLengthIsTheColumnsOrTheDeepestObservation) {
  Observations o;
  o.x = {3.0, 11.0, 7.0};
  ColumnModel m;
  m.length = 30.0;
  EXPECT_EQ(reference_length(m, o), 30.0);
  m.semi_infinite = true;
  EXPECT_EQ(reference_length(m, o), 11.0);
  o.x = {0.0, 0.0};
  EXPECT_EQ(reference_length(m, o), 30.0);
}

}  // namespace

}  // namespace ade1d
