// The flux inlet on the finite column: one effluent curve of 80 times (0.05 to 4 pore volumes
// at the outlet, a pulse of one pore volume, R = 2.5, with decay or without) by the closed
// forms and by the Laplace-domain model they replace in a fit, at column Peclet numbers 2
// (the series at most times), 20, 100 and 1000 (the images alone); and the cost of preparing
// one parameter set. Per-value costs are in the counter per_point.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "exact/finite_flux_form.h"
#include "exact/laplace_model.h"

using namespace ade1d;

namespace {

constexpr double LENGTH = 30.0, V = 6.0, R = 2.5;

ColumnExperiment experiment(ObservedConcentration observed, double peclet, double k) {
  ColumnExperiment m;
  m.inlet_type = InletType::flux;
  m.observed = observed;
  m.column = ColumnKind::finite;
  m.length = LENGTH;
  m.c_inlet = 1.0;
  m.velocity = V;
  m.dispersion = V * LENGTH / peclet;
  m.reaction_rate = k;
  m.retardation = R;
  m.history = {{0.0, 1.0}, {R * LENGTH / V, 0.0}};
  return m;
}

EquilibriumProblem problem(const ColumnExperiment& m) {
  return {m.c_inlet, m.c_initial, m.velocity, m.dispersion, m.reaction_rate, m.retardation, m.inlet_type, m.observed};
}

std::vector<double> times() {
  std::vector<double> t;
  for (int i = 1; i <= 80; ++i) t.push_back(0.05 * i * R * LENGTH / V);
  return t;
}

void set_per_point(benchmark::State& state, std::size_t points) {
  state.counters["per_point"] = benchmark::Counter(static_cast<double>(state.iterations()) * points,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ClosedForms(benchmark::State& state, ObservedConcentration observed, double peclet, double k) {
  const ColumnExperiment m = experiment(observed, peclet, k);
  const PreparedFluxColumn f = prepare_flux_column(problem(m), LENGTH);
  const std::vector<double> t = times();
  for (auto _ : state) {
    for (const double at : t) benchmark::DoNotOptimize(flux_column_history_concentration(f, m.history, LENGTH, at));
  }
  set_per_point(state, t.size());
}

void BM_Laplace(benchmark::State& state, ObservedConcentration observed, double peclet, double k) {
  const PreparedColumnExperiment e = prepare_column_experiment(experiment(observed, peclet, k));
  const std::vector<double> t = times();
  for (auto _ : state) benchmark::DoNotOptimize(column_concentrations(e, LENGTH, t));
  set_per_point(state, t.size());
}

void BM_Prepare(benchmark::State& state, ObservedConcentration observed, double peclet, double k) {
  const EquilibriumProblem p = problem(experiment(observed, peclet, k));
  for (auto _ : state) benchmark::DoNotOptimize(prepare_flux_column(p, LENGTH).series.terms.size());
}

const bool registered = [] {
  for (const ObservedConcentration observed : {ObservedConcentration::resident, ObservedConcentration::flux_averaged})
    for (const double pe : {2.0, 20.0, 100.0, 1000.0})
      for (const double k : {0.0, 0.1}) {
        const std::string name = std::string(observed == ObservedConcentration::resident ? "resident" : "flux") +
                                 "/Pe=" + std::to_string(static_cast<int>(pe)) + (k > 0.0 ? "/decay" : "");
        benchmark::RegisterBenchmark(("closed_forms/" + name).c_str(), BM_ClosedForms, observed, pe, k);
        benchmark::RegisterBenchmark(("laplace/" + name).c_str(), BM_Laplace, observed, pe, k);
        benchmark::RegisterBenchmark(("prepare/" + name).c_str(), BM_Prepare, observed, pe, k);
      }
  return true;
}();

}  // namespace
