// ade1d-fit's whole path as the program runs it, less the process's start: the options
// parsed, the data file read, the global stage, the fit, its statistics with the
// profile-likelihood intervals, the report written (to /dev/null here). Data made from the
// model at the outlet of a column 30 long (or at x = 30 without an outlet), 40 times every
// 0.25 to 10, with seeded Gaussian noise of 0.01 (noise 0: the model's own values):
//   nonequilibrium: a pulse of 1 into a flux inlet, flux-averaged, v = 12 given, D = 3.6,
//     beta = 0.5, alpha = 0.3 fitted from D = 3, beta = 0.6, alpha = 0.5;
//   equilibrium: a step with v = 12, D = 3.6 fitted from the data alone, for each inlet type,
//     observation and column.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fit/fit_program.h"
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

std::string write_data(const std::string& name, const ColumnModel& model, const ModelParameters& values, double noise) {
  std::unique_ptr<gsl_rng, void (*)(gsl_rng*)> rng(gsl_rng_alloc(gsl_rng_mt19937), gsl_rng_free);
  gsl_rng_set(rng.get(), 7);
  const std::string path = (folder() / name).string();
  std::ofstream out(path);
  out << "t, c\n";
  char row[64];
  for (int i = 1; i <= 40; ++i) {
    const double t = 0.25 * i;
    const double error = noise > 0.0 ? gsl_ran_gaussian(rng.get(), noise) : 0.0;
    std::snprintf(row, sizeof row, "%.4f, %.12g\n", t, model_concentration(model, values, 30.0, t) + error);
    out << row;
  }
  return path;
}

// The program with the arguments, standard output sent to /dev/null; the counter status
// is the exit status.
void run_program(benchmark::State& state, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "ade1d-fit");
  std::fflush(stdout);
  const int saved = dup(1), null = open("/dev/null", O_WRONLY);
  int status = 0;
  for (auto _ : state) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    dup2(null, 1);
    status = run_fit_program(static_cast<int>(arguments.size()), argv.data());
    std::fflush(stdout);
    dup2(saved, 1);
  }
  close(null);
  close(saved);
  state.counters["status"] = status;
}

void BM_Nonequilibrium(benchmark::State& state) {
  const double noise = state.range(0) == 0 ? 0.0 : 0.01;
  ColumnModel model;
  model.length = 30.0;
  model.pulse = true;
  model.kind = TransportModel::nonequilibrium;
  model.inlet_type = InletType::flux;
  model.observed = ObservedConcentration::flux_averaged;
  ModelParameters values;
  values.v = 12.0;
  values.D = 3.6;
  values.pulse = 1.0;
  values.beta = 0.5;
  values.alpha = 0.3;
  const std::string data = write_data(noise > 0.0 ? "ne_noise.csv" : "ne.csv", model, values, noise);
  run_program(state, {data, "--length", "30", "--model", "nonequilibrium", "--inlet-type", "flux", "--observed", "flux",
                      "--pulse", "1", "--v", "12", "--fit", "D,beta,alpha", "--beta", "0.6", "--alpha", "0.5", "--D", "3"});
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

// Argument 0: the model's own values; 1: with noise.
BENCHMARK(BM_Nonequilibrium)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Equilibrium)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace
