// The dimensionless numbers by which experiments on other columns and at other flows are
// compared: P = v L / D, R, beta, omega = alpha L / v, mu1 = k L / v and mu2 = k2 L / v,
// L the column's length (on a semi-infinite column the deepest observation's position),
// each with its standard error by the delta method from the fit's covariance.
#pragma once
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "fit/fit_statistics.h"

namespace ade1d {

enum class Dimensionless { P, R, beta, omega, mu1, mu2 };
constexpr std::size_t DIMENSIONLESS_COUNT = 6;
constexpr std::array<Dimensionless, DIMENSIONLESS_COUNT> ALL_DIMENSIONLESS = {
    Dimensionless::P, Dimensionless::R, Dimensionless::beta, Dimensionless::omega, Dimensionless::mu1, Dimensionless::mu2};

// "P", "R", "beta", "omega", "mu1", "mu2".
std::string_view dimensionless_name(Dimensionless d);
// "v L / D", "", "", "alpha L / v", "k L / v", "k2 L / v" ("": the parameter itself).
std::string_view dimensionless_definition(Dimensionless d);

struct DimensionlessNumber {
  Dimensionless number = Dimensionless::P;
  // The model has it: P always, R where the model has R (fit_setup.h in_model), mu1 where
  // k is fitted or given, beta and omega in the nonequilibrium model, and mu2 there where
  // k2 (or k, where k2 is tied to it) is fitted or given.
  bool applies = false;
  double value = NAN;      // not finite where v = 0 leaves omega, mu1 or mu2 without a value
  bool fixed = true;       // it depends on no fitted parameter
  double std_error = NAN;  // 0 when fixed; NaN when the covariance is not known or the value not finite
};

// The length L of the numbers: the column's, or on a semi-infinite column the deepest
// observation's position (the column's L where every observation is at x = 0).
double reference_length(const ColumnModel& model, const Observations& o);

// The covariance of the fitted parameters, p x p row-major in the order of
// statistics.std_error, formed from the standard errors and the correlations; empty when
// they are not known (a fit that is not identifiable).
std::vector<double> parameter_covariance(const FitStatistics& statistics);

// Every number of ALL_DIMENSIONLESS in that order, at values, L = length; the standard
// error sqrt(g^T C g), g the gradient of the number in the fitted parameters and C their
// covariance (fitted.size() squared, or empty: not known). k2 is k where the model ties
// it to k, so that mu2 then moves with k.
std::vector<DimensionlessNumber> dimensionless_numbers(const FitSetup& setup, const ModelParameters& values,
                                                       const std::vector<Parameter>& fitted,
                                                       const std::vector<double>& covariance, double length);

}  // namespace ade1d
