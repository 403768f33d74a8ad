// Test support for the fitting program: observations made from the model itself, with
// seeded Gaussian noise, and fit setups written briefly.
#pragma once
#include <string>
#include <vector>

#include "e2e/process_testing.h"
#include "fit/fit_setup.h"
#include "fit/observations.h"

namespace ade1d {

// The model at every time at every position (positions outer), plus Gaussian noise of
// standard deviation noise from the Mersenne Twister of the GNU Scientific Library seeded
// with seed: the same values on every machine.
Observations model_observations(const ColumnModel& model, const ModelParameters& values,
                                const std::vector<double>& times, const std::vector<double>& positions,
                                double noise = 0.0, unsigned long seed = 1);

// Parameter values written briefly.
ModelParameters model_values(double v, double D, double k = 0.0, double inlet = 1.0, double initial = 0.0,
                             double pulse = 0.0);

// A fit of data made from the model: what it shows, the model and its true values, the
// fitted parameters, and where the data lie.
struct ModelCase {
  std::string what;
  ColumnModel model;
  ModelParameters truth;
  std::vector<Parameter> fitted;
  std::vector<double> times;
  std::vector<double> positions;
};

// A lab's nonequilibrium effluent pulse: a column of length 1 with a flux inlet, observed
// flux-averaged at its outlet at 40 times to 12; v 1, R 2, D 0.02 (Peclet 50), beta 0.4,
// alpha 0.5, a pulse of 0.5; D, beta and alpha fitted.
ModelCase nonequilibrium_effluent_pulse();

// A setup fitting the given parameters, with values given for all of them.
FitSetup setup_fitting(const ColumnModel& model, const ModelParameters& values, const std::vector<Parameter>& fitted);

// n times evenly spaced from last / n to last.
std::vector<double> even_times(int n, double last);

// The contents of examples/name.
std::string fit_example_file(const std::string& name);

// ade1d-fit run with the arguments in folder: its exit status, standard output and error.
RunResult run_fit(const std::string& folder, const std::vector<std::string>& arguments);

// A bundled example data set: a breakthrough curve made from the model at one position
// with seeded Gaussian noise (model_observations), its file in examples/, the comment that
// heads it, and the options that fit it after the file's name.
struct ExampleData {
  std::string file;
  std::string comment;  // "# " lines, each ending in a newline
  ColumnModel model;
  ModelParameters truth;
  std::vector<Parameter> fitted;
  std::vector<double> times;
  double x = 0.0;
  double noise = 0.0;
  unsigned long seed = 1;
  std::vector<std::string> options;
};

// The arguments of ade1d-fit that fit the example: its file and its options.
std::vector<std::string> example_arguments(const ExampleData& e);

// A data file of the observations' times and concentrations after the header (its comments
// and the row of names), a row "0.1, 0.0148" each: the form of the bundled examples.
std::string two_column_text(std::string header, const Observations& o);

// The file's text: the comment, the header "t, c" and a row per time.
std::string example_text(const ExampleData& e);

// examples/fit_breakthrough.csv: the breakthrough curve at the outlet of a column 30 long,
// every 0.1 from 0.1 to 6, made from the model with v = 12, D = 3.6 and the inlet held at
// 1, plus seeded Gaussian noise of 0.01.
ExampleData breakthrough_example();
std::string breakthrough_example_text();

// The examples of column experiments, each at the outlet of its column with a flux inlet
// and the effluent observed (flux-averaged), noise 0.01 (see their comments):
//   fit_retarded.csv         a sorbing solute, R = 2.5, a pulse of two pore volumes;
//   fit_nonequilibrium.csv   a pulse of a tracer that is not sorbed through a soil with
//                            immobile water, beta = 0.5, omega = 0.8, its long tail;
//   fit_two_pulses.csv       two pulses of different levels, an inlet history.
std::vector<ExampleData> column_examples();

}  // namespace ade1d
