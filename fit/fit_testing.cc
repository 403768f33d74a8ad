/*
 * Makes observations from known parameter values, so that tests can compare a fit with the truth,
 * and describes the example data files in the same terms. An ExampleData holds the model, truth,
 * noise and seed from which example_text computes the file's text, and the options with which
 * example_arguments has the program fit it. The model and the truth are thus stated in code, in
 * the file's comment and in the options, and the three must be changed together.
 */
#include "fit/fit_testing.h"

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include <cstdio>
#include <memory>

#include "fit/model.h"

namespace ade1d {

// Positions are the outer loop, so each curve is contiguous: 6 times at 2 positions give 12
// observations, and index 6 is the first time at the second position. One generator serves all
// curves, so reordering times or positions gives each point different noise.
Observations model_observations(const ColumnModel& model, const ModelParameters& values,
                                const std::vector<double>& times, const std::vector<double>& positions,
                                double noise, unsigned long seed) {
  std::unique_ptr<gsl_rng, void (*)(gsl_rng*)> rng(gsl_rng_alloc(gsl_rng_mt19937), gsl_rng_free);
  // A named generator with a fixed seed repeats the same noise in every run, which the example
  // texts rely on.
  gsl_rng_set(rng.get(), seed);
  Observations o;
  o.has_positions = true;
  for (const double x : positions) {
    for (const double t : times) {
      o.t.push_back(t);
      o.x.push_back(x);
      // The noise is a standard deviation in the units of c; at 0 the values are the model's own.
      const double error = noise > 0.0 ? gsl_ran_gaussian(rng.get(), noise) : 0.0;
      o.c.push_back(model_concentration(model, values, x, t) + error);
      // Taken after the push, so the numbering starts at 1.
      o.line.push_back(static_cast<int>(o.t.size()));
    }
  }
  return o;
}

// Sets these six only; callers assign R, beta and alpha afterwards where the model needs them.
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

// Marks the fitted parameters as given too, so that values counts as their start; a test that
// wants starts read off the data clears given afterwards. A fixed lag is not marked, so in_model
// reports it absent whatever values holds.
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

// Starts one step after 0 and ends at last: 40 times up to 2.0 are 0.05, 0.10, ..., 2.0.
std::vector<double> even_times(int n, double last) {
  std::vector<double> times;
  for (int i = 1; i <= n; ++i) times.push_back(last * i / n);
  return times;
}

std::string fit_example_file(const std::string& name) {
  return read_file(std::string(ADE1D_SOURCE_DIR) + "/examples/" + name);
}

RunResult run_fit(const std::string& folder, const std::vector<std::string>& arguments) {
  // Runs in the folder, so the bare file name that example_arguments puts first is found there.
  return run_binary(ADE1D_FIT_BINARY, {.args = arguments, .cwd = folder});
}

// Writes no positions, so the observations should all be from one. Times keep one decimal, which
// suits the examples' steps of 0.1, 0.5 and 3 h but would round 0.05; four decimals of c are a
// hundredth of their noise of 0.01.
std::string two_column_text(std::string header, const Observations& o) {
  char row[64];
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    std::snprintf(row, sizeof row, "%.1f, %.4f\n", o.t[i], o.c[i]);
    header += row;
  }
  return header;
}

std::string example_text(const ExampleData& e) {
  return two_column_text(e.comment + "t, c\n",
                         model_observations(e.model, e.truth, e.times, {e.x}, e.noise, e.seed));
}

std::vector<std::string> example_arguments(const ExampleData& e) {
  std::vector<std::string> arguments = {e.file};
  arguments.insert(arguments.end(), e.options.begin(), e.options.end());
  return arguments;
}

ExampleData breakthrough_example() {
  ExampleData e;
  e.file = "fit_breakthrough.csv";
  e.comment =
      "# A breakthrough curve at the outlet of a column 30 cm long: time t in hours and the\n"
      "# concentration c relative to the inlet's. Made from the exact solution with\n"
      "# v = 12 cm/h, D = 3.6 cm^2/h and the inlet held at 1 from t = 0, plus Gaussian noise\n"
      "# of standard deviation 0.01 (the Mersenne Twister of the GNU Scientific Library, seed 2024).\n";
  e.model = {.length = 30.0, .semi_infinite = false, .pulse = false};
  e.truth = model_values(12.0, 3.6);
  e.fitted = {Parameter::v, Parameter::D};
  e.times = even_times(60, 6.0);
  e.x = 30.0;
  e.noise = 0.01;
  e.seed = 2024;
  // Neither v nor D is passed, so the program gets no starting values from the command line.
  e.options = {"--length", "30"};
  return e;
}

std::string breakthrough_example_text() { return example_text(breakthrough_example()); }

namespace {

// A column with a flux inlet whose effluent is measured.
ColumnModel effluent_column(double length) {
  ColumnModel m{.length = length, .semi_infinite = false, .pulse = false};
  m.inlet_type = InletType::flux;
  m.observed = ObservedConcentration::flux_averaged;
  return m;
}

ExampleData retarded_example() {
  ExampleData e;
  e.file = "fit_retarded.csv";
  e.comment =
      "# The effluent of a column 30 cm long through which a sorbing solute passed: time t in\n"
      "# hours and the concentration c relative to the inlet's. Made from the model, not\n"
      "# measured: a flux (third-type) inlet held at 1 for 10 h (two pore volumes), then 0, the\n"
      "# flux-averaged concentration at the outlet, v = 6 cm/h, D = 9 cm^2/h, R = 2.5, plus\n"
      "# Gaussian noise of standard deviation 0.01 (the Mersenne Twister of the GNU Scientific\n"
      "# Library, seed 11).\n";
  e.model = effluent_column(30.0);
  e.model.pulse = true;
  // The last argument is the pulse's length, 10 h, repeated by --pulse below. A pore volume takes
  // 30 / 6 = 5 h and R = 2.5 delays the solute to about 12.5 h, so 40 h of samples take in both
  // the rise and the fall.
  e.truth = model_values(6.0, 9.0, 0.0, 1.0, 0.0, 10.0);
  e.truth.R = 2.5;
  e.fitted = {Parameter::D, Parameter::R};
  e.times = even_times(80, 40.0);
  e.x = 30.0;
  e.noise = 0.01;
  e.seed = 11;
  // Passes v at its true value but leaves it out of --fit, so only D and R are estimated, as in
  // fitted.
  e.options = {"--length", "30", "--inlet-type", "flux", "--observed", "flux", "--pulse", "10", "--v", "6",
               "--fit", "D,R"};
  return e;
}

ExampleData nonequilibrium_example() {
  ExampleData e;
  e.file = "fit_nonequilibrium.csv";
  e.comment =
      "# The effluent of a column of clay loam 30 cm long after a pulse of a tracer that is not\n"
      "# sorbed, such as tritiated water: time t in hours and the concentration c relative to\n"
      "# the inlet's. Made from the two-region (mobile-immobile) model, not measured: a flux\n"
      "# (third-type) inlet held at 1 for 20 h (one pore volume), then 0, the flux-averaged\n"
      "# concentration at the outlet, v = 1.5 cm/h, D = 4.5 cm^2/h, R = 1, beta = 0.5 (half the\n"
      "# water mobile), alpha = 0.04 1/h (omega = alpha L / v = 0.8), plus Gaussian noise of\n"
      "# standard deviation 0.01 (the Mersenne Twister of the GNU Scientific Library, seed 5).\n";
  e.model = effluent_column(30.0);
  e.model.pulse = true;
  e.model.kind = TransportModel::nonequilibrium;
  e.truth = model_values(1.5, 4.5, 0.0, 1.0, 0.0, 20.0);
  e.truth.beta = 0.5;
  e.truth.alpha = 0.04;
  e.fitted = {Parameter::D, Parameter::beta, Parameter::alpha};
  // One sample every 3 h over six pore volumes of 20 h, long enough to show the slow tail.
  e.times = even_times(40, 120.0);
  e.x = 30.0;
  e.noise = 0.01;
  e.seed = 5;
  e.options = {"--length", "30", "--inlet-type", "flux", "--observed", "flux", "--pulse", "20", "--v", "1.5",
               "--model", "nonequilibrium", "--fit", "D,beta,alpha"};
  return e;
}

ExampleData two_pulses_example() {
  ExampleData e;
  e.file = "fit_two_pulses.csv";
  e.comment =
      "# The effluent of a column 25 cm long that received two pulses of a tracer that is not\n"
      "# sorbed: the inlet at 1 from 0 to 3 h, at 0.5 from 10 to 14 h, 0 otherwise; time t in\n"
      "# hours and the concentration c relative to the first pulse's. Made from the model, not\n"
      "# measured: a flux (third-type) inlet, the flux-averaged concentration at the outlet,\n"
      "# v = 5 cm/h, D = 5 cm^2/h, plus Gaussian noise of standard deviation 0.01 (the\n"
      "# Mersenne Twister of the GNU Scientific Library, seed 3).\n";
  e.model = effluent_column(25.0);
  // Each pair is a time and the inlet value from then until the next pair, so {10.0, 0.5} holds
  // 0.5 until 14 h. The model's pulse flag stays false, and --inlet-history repeats the same steps
  // as text.
  e.model.history = {{0.0, 1.0}, {3.0, 0.0}, {10.0, 0.5}, {14.0, 0.0}};
  e.truth = model_values(5.0, 5.0);
  e.fitted = {Parameter::v, Parameter::D};
  e.times = even_times(60, 30.0);
  e.x = 25.0;
  e.noise = 0.01;
  e.seed = 3;
  e.options = {"--length", "25", "--inlet-type", "flux", "--observed", "flux", "--inlet-history",
               "0:1,3:0,10:0.5,14:0"};
  return e;
}

}  // namespace

// The breakthrough example is not among these; a caller that wants it too takes it from
// breakthrough_example.
std::vector<ExampleData> column_examples() {
  return {retarded_example(), nonequilibrium_example(), two_pulses_example()};
}

}  // namespace ade1d
