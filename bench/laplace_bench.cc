// The column models in the Laplace variable: the cost of one model evaluation as a fit makes
// it, 40 effluent observations of a finite column (flux inlet, flux-averaged), from a model
// prepared for the parameter set, for a step and for a pulse, equilibrium and
// nonequilibrium, at column Peclet numbers 20 and 1000 (24 and 60 terms of the inversion); and the cost of one transform value and of one fraction, the parts of it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "exact/laplace_inversion.h"
#include "exact/laplace_model.h"

using namespace ade1d;

namespace {

ColumnExperiment effluent_model(TransportModel kind, bool pulse, double peclet = 20.0) {
  ColumnExperiment m;
  m.model = kind;
  m.inlet_type = InletType::flux;
  m.observed = ObservedConcentration::flux_averaged;
  m.column = ColumnKind::finite;
  m.c_inlet = 1.0;
  m.velocity = 1.0;
  m.dispersion = 1.0 / peclet;
  m.retardation = 2.0;
  m.beta = 0.4;
  m.alpha = 0.5;
  m.reaction_rate = 0.0;
  if (pulse) m.history = {{0.0, 1.0}, {1.0, 0.0}};
  return m;
}

// 40 observations evenly over 0.15 to 6 pore volumes times R, as an effluent curve is sampled.
std::vector<double> effluent_times() {
  std::vector<double> t;
  for (int i = 1; i <= 40; ++i) t.push_back(0.3 * i);
  return t;
}

// One evaluation: the model prepared for a parameter set, then the 40 values; the counter
// per_evaluation is its cost, as a fit pays it per parameter set.
void BM_Curve(benchmark::State& state, TransportModel kind, bool pulse, double peclet) {
  const ColumnExperiment m = effluent_model(kind, pulse, peclet);
  const std::vector<double> times = effluent_times();
  for (auto _ : state) {
    const PreparedColumnExperiment prepared = prepare_column_experiment(m);
    benchmark::DoNotOptimize(column_concentrations(prepared, m.length, times).back());
  }
  state.counters["per_evaluation"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Transform(benchmark::State& state) {
  const PreparedColumnExperiment prepared = prepare_column_experiment(effluent_model(TransportModel::nonequilibrium, false));
  const InversionNodes nodes = inversion_nodes(4.0);
  for (auto _ : state)
    for (const std::complex<double> s : nodes.s) benchmark::DoNotOptimize(column_transforms(prepared, 1.0, s).step);
  state.counters["per_value"] = benchmark::Counter(static_cast<double>(state.iterations()) * nodes.s.size(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Fraction(benchmark::State& state) {
  const PreparedColumnExperiment prepared = prepare_column_experiment(effluent_model(TransportModel::nonequilibrium, false));
  const InversionNodes nodes = inversion_nodes(4.0);
  std::vector<std::complex<double>> values;
  for (const std::complex<double> s : nodes.s) values.push_back(column_transforms(prepared, 1.0, s).step);
  for (auto _ : state) benchmark::DoNotOptimize(continued_fraction(values).d.size());
}

const bool registered = [] {
  for (const TransportModel kind : {TransportModel::equilibrium, TransportModel::nonequilibrium})
    for (const bool pulse : {false, true})
      for (const double peclet : {20.0, 1000.0}) {
        const std::string name = std::string("effluent_40/") +
                                 (kind == TransportModel::equilibrium ? "equilibrium" : "nonequilibrium") +
                                 (pulse ? "/pulse" : "/step") + "/Pe=" + std::to_string(static_cast<int>(peclet));
        benchmark::RegisterBenchmark(name.c_str(), BM_Curve, kind, pulse, peclet)->Unit(benchmark::kMicrosecond);
      }
  benchmark::RegisterBenchmark("transform_value/nonequilibrium", BM_Transform);
  benchmark::RegisterBenchmark("continued_fraction/121_nodes", BM_Fraction)->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
