#include "fit/fit_testing.h"

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include <cstdio>
#include <memory>

#include "fit/model.h"

namespace ade1d {

Observations model_observations(const ColumnModel& model, const ModelParameters& values,
                                const std::vector<double>& times, const std::vector<double>& positions,
                                double noise, unsigned long seed) {
  std::unique_ptr<gsl_rng, void (*)(gsl_rng*)> rng(gsl_rng_alloc(gsl_rng_mt19937), gsl_rng_free);
  gsl_rng_set(rng.get(), seed);
  Observations o;
  o.has_positions = true;
  for (const double x : positions) {
    for (const double t : times) {
      o.t.push_back(t);
      o.x.push_back(x);
      const double error = noise > 0.0 ? gsl_ran_gaussian(rng.get(), noise) : 0.0;
      o.c.push_back(model_concentration(model, values, x, t) + error);
      o.line.push_back(static_cast<int>(o.t.size()));
    }
  }
  return o;
}

ModelParameters model_values(double v, double D, double k, double inlet, double initial, double pulse) {
  ModelParameters p;
  p.v = v;
  p.D = D;
  p.k = k;
  p.inlet = inlet;
  p.initial = initial;
  p.pulse = pulse;
  return p;
}

ModelCase nonequilibrium_effluent_pulse() {
  ModelCase c{"a nonequilibrium effluent pulse", {.length = 1.0, .semi_infinite = false, .pulse = true},
              model_values(1.0, 0.02, 0.0, 1.0, 0.0, 0.5), {Parameter::D, Parameter::beta, Parameter::alpha},
              even_times(40, 12.0), {1.0}};
  c.model.kind = TransportModel::nonequilibrium;
  c.model.inlet_type = InletType::flux;
  c.model.observed = ObservedConcentration::flux_averaged;
  c.truth.R = 2.0;
  c.truth.beta = 0.4;
  c.truth.alpha = 0.5;
  return c;
}

FitSetup setup_fitting(const ColumnModel& model, const ModelParameters& values, const std::vector<Parameter>& fitted) {
  FitSetup s;
  s.model = model;
  s.values = values;
  for (const Parameter p : fitted) {
    s.fitted[static_cast<std::size_t>(p)] = true;
    s.given[static_cast<std::size_t>(p)] = true;
  }
  return s;
}

std::vector<double> even_times(int n, double last) {
  std::vector<double> times;
  for (int i = 1; i <= n; ++i) times.push_back(last * i / n);
  return times;
}

std::string fit_example_file(const std::string& name) {
  return read_file(std::string(ADE1D_SOURCE_DIR) + "/examples/" + name);
}

RunResult run_fit(const std::string& folder, const std::vector<std::string>& arguments) {
  return run_binary(ADE1D_FIT_BINARY, {.args = arguments, .cwd = folder});
}

std::string breakthrough_example_text() {
  const ColumnModel column{.length = 30.0, .semi_infinite = false, .pulse = false};
  const Observations o = model_observations(column, model_values(12.0, 3.6), even_times(60, 6.0), {30.0}, 0.01, 2024);
  std::string text =
      "# A breakthrough curve at the outlet of a column 30 cm long: time t in hours and the\n"
      "# concentration c relative to the inlet's. Made from the exact solution with\n"
      "# v = 12 cm/h, D = 3.6 cm^2/h and the inlet held at 1 from t = 0, plus Gaussian noise\n"
      "# of standard deviation 0.01 (the Mersenne Twister of the GNU Scientific Library, seed 2024).\n"
      "t, c\n";
  char row[64];
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    std::snprintf(row, sizeof row, "%.1f, %.4f\n", o.t[i], o.c[i]);
    text += row;
  }
  return text;
}

}  // namespace ade1d
