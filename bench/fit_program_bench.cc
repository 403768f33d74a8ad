// ade1d-fit's whole path as the program runs it, less the process's start (about 2 ms): the
// options parsed, the data file read, the global stage, the fit, its statistics with the
// profile-likelihood intervals, the report written (to /dev/null here, and the diagnostics). Data made from the
// model at the outlet of a column 30 long (or at x = 30 without an outlet), 40 times every
// 0.25 to 10, with seeded Gaussian noise of 0.01 (noise 0: the model's own values):
//   nonequilibrium: a pulse of 1 into a flux inlet, flux-averaged, v = 12 given, D = 3.6,
//     beta = 0.5, alpha = 0.3 fitted from D = 3, beta = 0.6, alpha = 0.5;
//   equilibrium: a step with v = 12, D = 3.6 fitted from the data alone, for each inlet type,
//     observation and column.
// A retarded solute's pulse is fitted as the effluent and, inside the column, at x = 15.
// And for the nonequilibrium fit its parts: one evaluation of the model at the 40
// observations, and ten short fits of the global stage's length from starts spread about
// the given one, what a global stage of ten starts adds to the program's time.
// And for the Python module: a data file that bench/fit_python_bench.py writes, which times
// ade1d.fit on the same rows, and a thread's start, which each of its fits pays.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fit/fit_program.h"
#include "fit/global_fit.h"
#include "fit/least_squares.h"
#include "fit/model.h"

using namespace ade1d;

namespace {

// A temporary folder for the data files, removed at exit.
const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    std::string name = (std::filesystem::temp_directory_path() / "ade1d-fit-bench-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(folder()); });
    return std::filesystem::path(name);
  }();
  return path;
}

// Data at x (of columns t, c), `count` times every `interval`.
std::string write_data(const std::string& name, const ColumnModel& model, const ModelParameters& values, double noise,
                       double interval = 0.25, int count = 40, double x = 30.0) {
  std::unique_ptr<gsl_rng, void (*)(gsl_rng*)> rng(gsl_rng_alloc(gsl_rng_mt19937), gsl_rng_free);
  gsl_rng_set(rng.get(), 7);
  const std::string path = (folder() / name).string();
  std::ofstream out(path);
  out << "t, c\n";
  char row[64];
  for (int i = 1; i <= count; ++i) {
    const double t = interval * i;
    const double error = noise > 0.0 ? gsl_ran_gaussian(rng.get(), noise) : 0.0;
    std::snprintf(row, sizeof row, "%.4f, %.12g\n", t, model_concentration(model, values, x, t) + error);
    out << row;
  }
  return path;
}

// The program with the arguments, standard output and error sent to /dev/null; the counter
// status is the exit status.
void run_program(benchmark::State& state, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "ade1d-fit");
  std::fflush(stdout);
  std::fflush(stderr);
  const int saved_out = dup(1), saved_error = dup(2), null = open("/dev/null", O_WRONLY);
  int status = 0;
  for (auto _ : state) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    dup2(null, 1);
    dup2(null, 2);
    status = run_fit_program(static_cast<int>(arguments.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out, 1);
    dup2(saved_error, 2);
  }
  close(null);
  close(saved_out);
  close(saved_error);
  state.counters["status"] = status;
}

// The nonequilibrium effluent pulse: the model, its true values, and the fit's start.
struct Effluent {
  ColumnModel model;
  ModelParameters truth;
  ModelParameters start;
};
Effluent effluent() {
  Effluent e;
  ColumnModel& model = e.model;
  model.length = 30.0;
  model.pulse = true;
  model.kind = TransportModel::nonequilibrium;
  model.inlet_type = InletType::flux;
  model.observed = ObservedConcentration::flux_averaged;
  ModelParameters& values = e.truth;
  values.v = 12.0;
  values.D = 3.6;
  values.pulse = 1.0;
  values.beta = 0.5;
  values.alpha = 0.3;
  e.start = values;
  e.start.D = 3.0;
  e.start.beta = 0.6;
  e.start.alpha = 0.5;
  return e;
}

void BM_Nonequilibrium(benchmark::State& state) {
  const double noise = state.range(0) == 0 ? 0.0 : 0.01;
  const Effluent e = effluent();
  const std::string data = write_data(noise > 0.0 ? "ne_noise.csv" : "ne.csv", e.model, e.truth, noise);
  run_program(state, {data, "--length", "30", "--model", "nonequilibrium", "--inlet-type", "flux", "--observed", "flux",
                      "--pulse", "1", "--v", "12", "--fit", "D,beta,alpha", "--beta", "0.6", "--alpha", "0.5", "--D", "3"});
}

// The observations of the effluent pulse with noise, as the fit sees them.
Observations effluent_observations(const Effluent& e) {
  std::unique_ptr<gsl_rng, void (*)(gsl_rng*)> rng(gsl_rng_alloc(gsl_rng_mt19937), gsl_rng_free);
  gsl_rng_set(rng.get(), 7);
  Observations o;
  o.has_positions = true;
  for (int i = 1; i <= 40; ++i) {
    o.t.push_back(0.25 * i);
    o.x.push_back(30.0);
    o.c.push_back(model_concentration(e.model, e.truth, 30.0, 0.25 * i) + gsl_ran_gaussian(rng.get(), 0.01));
    o.line.push_back(i);
  }
  return o;
}

FitSetup effluent_setup(const Effluent& e) {
  FitSetup s;
  s.model = e.model;
  s.values = e.start;
  for (const Parameter p : {Parameter::D, Parameter::beta, Parameter::alpha}) {
    s.fitted[static_cast<std::size_t>(p)] = true;
    s.given[static_cast<std::size_t>(p)] = true;
  }
  return s;
}

// One evaluation at the 40 observations from the parameters: the model prepared, then its values.
void BM_NonequilibriumEvaluation(benchmark::State& state) {
  const Effluent e = effluent();
  const Observations o = effluent_observations(e);
  for (auto _ : state) benchmark::DoNotOptimize(prepared_model_values(prepare_model(e.model, e.start), o.x, o.t));
}

// Ten short fits of SHORT_ITERATIONS each from D times 5^(-1, 0, 1), beta 0.3 to 0.9 and
// alpha times 4^(-1, 0, 1); the counter sweeps is their evaluations of the model.
void BM_NonequilibriumShortFits(benchmark::State& state) {
  const Effluent e = effluent();
  const Observations o = effluent_observations(e);
  const FitSetup s = effluent_setup(e);
  constexpr int SPREAD[10][3] = {{0, 0, 0},  {1, 0, 0},  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0},
                                 {0, 0, 1},  {0, 0, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}};
  std::size_t sweeps = 0;
  for (auto _ : state) {
    sweeps = 0;
    for (const auto& powers : SPREAD) {
      ModelParameters start = e.start;
      start.D *= std::pow(5.0, powers[0]);
      start.beta = 0.6 + 0.3 * powers[1];
      start.alpha *= std::pow(4.0, powers[2]);
      const FitOutcome f = fit_observations(o, s, start, SHORT_ITERATIONS, false);
      sweeps += f.sweeps;
      benchmark::DoNotOptimize(f.values);
    }
  }
  state.counters["sweeps"] = static_cast<double>(sweeps);
}

// Argument: inlet type (0 concentration, 1 flux) + 2 observed (0 resident, 1 flux) + 4 column
// (0 finite, 1 semi-infinite).
void BM_Equilibrium(benchmark::State& state) {
  const bool flux_inlet = (state.range(0) & 1) != 0, flux_observed = (state.range(0) & 2) != 0;
  const bool semi_infinite = (state.range(0) & 4) != 0;
  ColumnModel model;
  model.length = 30.0;
  model.semi_infinite = semi_infinite;
  model.inlet_type = flux_inlet ? InletType::flux : InletType::concentration;
  model.observed = flux_observed ? ObservedConcentration::flux_averaged : ObservedConcentration::resident;
  ModelParameters values;
  values.v = 12.0;
  values.D = 3.6;
  const std::string data = write_data("eq" + std::to_string(state.range(0)) + ".csv", model, values, 0.01);
  std::vector<std::string> arguments = {data,
                                        "--inlet-type",
                                        flux_inlet ? "flux" : "concentration",
                                        "--observed",
                                        flux_observed ? "flux" : "resident"};
  if (semi_infinite) {
    arguments.insert(arguments.end(), {"--semi-infinite", "--x", "30"});
  } else {
    arguments.insert(arguments.end(), {"--length", "30"});
  }
  state.SetLabel(std::string(flux_inlet ? "flux" : "concentration") + " inlet, " + (flux_observed ? "flux" : "resident") +
                 ", " + (semi_infinite ? "semi-infinite" : "finite"));
  run_program(state, arguments);
}

// An effluent pulse of a retarded solute on the finite column at the column Peclet number
// 20 (v 6, D 9, R 2.5, a pulse of 10, 40 observations to t = 40), where the exact solution
// takes its series at late times, as do the flux inlet's closed forms; D and R fitted. Argument:
// inlet type (0 concentration, 1 flux) + 2 observed (0 resident, 1 flux).
void BM_RetardedEffluent(benchmark::State& state) {
  const bool flux_inlet = (state.range(0) & 1) != 0, flux_observed = (state.range(0) & 2) != 0;
  ColumnModel model{.length = 30.0, .pulse = true};
  model.inlet_type = flux_inlet ? InletType::flux : InletType::concentration;
  model.observed = flux_observed ? ObservedConcentration::flux_averaged : ObservedConcentration::resident;
  ModelParameters values;
  values.v = 6.0;
  values.D = 9.0;
  values.R = 2.5;
  values.pulse = 10.0;
  const std::string data =
      write_data("retarded" + std::to_string(state.range(0)) + ".csv", model, values, 0.01, 1.0);
  state.SetLabel(std::string(flux_inlet ? "flux" : "concentration") + " inlet, " + (flux_observed ? "flux" : "resident"));
  run_program(state, {data, "--length", "30", "--inlet-type", flux_inlet ? "flux" : "concentration", "--observed",
                      flux_observed ? "flux" : "resident", "--pulse", "10", "--v", "6", "--fit", "D,R"});
}

// The same solute observed inside the column, at x = 15, through a concentration inlet as
// the flux-averaged concentration: 80 observations every 0.5 to t = 40, D and R fitted.
void BM_RetardedInside(benchmark::State& state) {
  ColumnModel model{.length = 30.0, .pulse = true};
  model.observed = ObservedConcentration::flux_averaged;
  ModelParameters values;
  values.v = 6.0;
  values.D = 9.0;
  values.R = 2.5;
  values.pulse = 10.0;
  const std::string data = write_data("inside.csv", model, values, 0.01, 0.5, 80, 15.0);
  run_program(state, {data, "--length", "30", "--x", "15", "--observed", "flux", "--pulse", "10", "--v", "6", "--fit",
                      "D,R"});
}

// The data file that ADE1D_FIT_BENCH_DATA names, at the outlet of a column 30 long, v and D
// fitted from the data alone: the program's side of bench/fit_python_bench.py, which
// writes the file and times ade1d.fit on the same rows.
void BM_GivenDataFile(benchmark::State& state) {
  const char* path = std::getenv("ADE1D_FIT_BENCH_DATA");
  if (path == nullptr) {
    state.SkipWithError("ADE1D_FIT_BENCH_DATA names no data file");
    return;
  }
  run_program(state, {path, "--length", "30"});
}

// Argument 0: the model's own values; 1: with noise.
BENCHMARK(BM_Nonequilibrium)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NonequilibriumEvaluation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NonequilibriumShortFits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Equilibrium)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetardedEffluent)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetardedInside)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GivenDataFile)->Unit(benchmark::kMillisecond);

}  // namespace
