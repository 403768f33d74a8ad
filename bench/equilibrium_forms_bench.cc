// The equilibrium model's closed forms on the semi-infinite column: the cost of one value of
// a prepared form, for each inlet and observed concentration, over column Peclet numbers 10
// and 1e4 with and without decay, early and late, R = 2; of one value under a two-pulse
// history (four steps); and of preparing one parameter set. Per-value costs are in the
// counter per_point.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "exact/equilibrium_forms.h"

using namespace ade1d;

namespace {

struct Kind {
  const char* name;
  InletType inlet;
  ObservedConcentration observed;
};

constexpr Kind KINDS[] = {
    {"concentration_resident", InletType::concentration, ObservedConcentration::resident},
    {"concentration_flux", InletType::concentration, ObservedConcentration::flux_averaged},
    {"flux_resident", InletType::flux, ObservedConcentration::resident},
    {"flux_flux", InletType::flux, ObservedConcentration::flux_averaged},
};

// v = 1 and R = 2: the front reaches x = 1 at t = 2; 0.6 is early, 6 late. The initial value
// is not 0, so that both responses (without and with decay) are evaluated.
EquilibriumProblem bench_problem(const Kind& kind, double peclet, double k) {
  return {1.0, 0.2, 1.0, 1.0 / peclet, k, 2.0, kind.inlet, kind.observed};
}

std::vector<double> positions() {
  std::vector<double> x;
  for (int i = 1; i <= 50; ++i) x.push_back(0.02 * i);
  return x;
}

void set_per_point(benchmark::State& state, std::size_t points) {
  state.counters["per_point"] = benchmark::Counter(static_cast<double>(state.iterations()) * points,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Value(benchmark::State& state, Kind kind, double peclet, double k, double t) {
  const PreparedEquilibrium e = prepare_equilibrium(bench_problem(kind, peclet, k));
  const std::vector<double> xs = positions();
  for (auto _ : state) {
    for (const double x : xs) benchmark::DoNotOptimize(equilibrium_concentration(e, x, t));
  }
  set_per_point(state, xs.size());
}

void BM_TwoPulses(benchmark::State& state, Kind kind, double peclet, double k) {
  const PreparedEquilibrium e = prepare_equilibrium(bench_problem(kind, peclet, k));
  const std::vector<InletLevel> history{{0.0, 1.0}, {0.5, 0.0}, {1.5, 1.0}, {2.0, 0.0}};
  const std::vector<double> xs = positions();
  for (auto _ : state) {
    for (const double x : xs) benchmark::DoNotOptimize(equilibrium_history_concentration(e, history, x, 3.0));
  }
  set_per_point(state, xs.size());
}

void BM_Prepare(benchmark::State& state, Kind kind, double peclet, double k) {
  const EquilibriumProblem p = bench_problem(kind, peclet, k);
  for (auto _ : state) benchmark::DoNotOptimize(prepare_equilibrium(p).decayed.behind_weight);
}

const bool registered = [] {
  for (const Kind& kind : KINDS)
    for (const double pe : {10.0, 1e4})
      for (const double k : {0.0, 1.0}) {
        const std::string name = std::string(kind.name) + "/Pe=" + std::to_string(static_cast<int>(pe)) +
                                 "/k=" + std::to_string(static_cast<int>(k));
        benchmark::RegisterBenchmark(("value/" + name + "/early").c_str(), BM_Value, kind, pe, k, 0.6);
        benchmark::RegisterBenchmark(("value/" + name + "/late").c_str(), BM_Value, kind, pe, k, 6.0);
        benchmark::RegisterBenchmark(("two_pulses/" + name).c_str(), BM_TwoPulses, kind, pe, k);
        benchmark::RegisterBenchmark(("prepare/" + name).c_str(), BM_Prepare, kind, pe, k);
      }
  return true;
}();

}  // namespace
