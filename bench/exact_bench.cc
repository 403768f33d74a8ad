// The exact solution of the column problem: the cost of one value over a table of problems
// (column Peclet numbers 0.1 to 1e6, with and without decay, early and late), of the
// comparison of a 6,000-block run with it (a block after every step, every grid point
// printed), and of the fitting pattern (one problem at many (x, t), then a slightly changed
// problem), each by exact_concentration at every point and by a solution prepared once per
// problem. Per-point costs are in the counter per_point.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "exact/exact_solution.h"
#include "problem/time_rules.h"

using namespace ade1d;

namespace {

void set_per_point(benchmark::State& state, std::size_t points) {
  state.counters["per_point"] = benchmark::Counter(static_cast<double>(state.iterations()) * points,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The grid of a run of ir points as it prints it: x = (I - 1) dx with dx a float.
std::vector<double> grid(int32_t ir) {
  const float dx = static_cast<float>(1.0 / (ir - 1));
  std::vector<double> x;
  for (int32_t i = 1; i <= ir; ++i) x.push_back(std::min(1.0, (i - 1) * double{dx}));
  return x;
}

// --- one value, over a table of problems --------------------------------------------------

struct TableCase {
  const char* name;
  double peclet;
  double reaction_rate;
  double time;  // with v = 1: 0.3 is early (the front a third of the way in), 3 late
};

constexpr TableCase TABLE[] = {
    {"Pe=0.1/k=0/early", 0.1, 0.0, 0.3}, {"Pe=0.1/k=0/late", 0.1, 0.0, 3.0},
    {"Pe=0.1/k=1/early", 0.1, 1.0, 0.3}, {"Pe=0.1/k=1/late", 0.1, 1.0, 3.0},
    {"Pe=10/k=0/early", 10.0, 0.0, 0.3}, {"Pe=10/k=0/late", 10.0, 0.0, 3.0},
    {"Pe=10/k=1/early", 10.0, 1.0, 0.3}, {"Pe=10/k=1/late", 10.0, 1.0, 3.0},
    {"Pe=100/k=0/early", 100.0, 0.0, 0.3}, {"Pe=100/k=0/late", 100.0, 0.0, 3.0},
    {"Pe=100/k=1/early", 100.0, 1.0, 0.3}, {"Pe=100/k=1/late", 100.0, 1.0, 3.0},
    {"Pe=1e4/k=0/early", 1e4, 0.0, 0.3}, {"Pe=1e4/k=0/late", 1e4, 0.0, 3.0},
    {"Pe=1e4/k=1/early", 1e4, 1.0, 0.3}, {"Pe=1e4/k=1/late", 1e4, 1.0, 3.0},
    {"Pe=1e6/k=0/early", 1e6, 0.0, 0.3}, {"Pe=1e6/k=0/late", 1e6, 0.0, 3.0},
    {"Pe=1e6/k=1/early", 1e6, 1.0, 0.3}, {"Pe=1e6/k=1/late", 1e6, 1.0, 3.0},
};

TransportProblem table_problem(const TableCase& c) { return {1.0, 0.2, 1.0, 1.0 / c.peclet, c.reaction_rate}; }

void BM_PerPoint(benchmark::State& state, TableCase c) {
  const TransportProblem p = table_problem(c);
  const std::vector<double> xs = grid(51);
  for (auto _ : state) {
    for (const double x : xs) benchmark::DoNotOptimize(exact_concentration(p, x, c.time));
  }
  set_per_point(state, xs.size());
}

void BM_PerPointPrepared(benchmark::State& state, TableCase c) {
  const PreparedSolution s = prepare_solution(table_problem(c));
  const std::vector<double> xs = grid(51);
  for (auto _ : state) {
    for (const double x : xs) benchmark::DoNotOptimize(prepared_concentration(s, x, c.time));
  }
  set_per_point(state, xs.size());
}

// --- the comparison of a 6,000-block run ----------------------------------------------------

struct RunCase {
  const char* name;
  TransportProblem problem;
  int32_t ir;
  float dt;
};

// The parameters of examples/sharp_front_cn.in and examples/decay.in, run for 6,000 steps.
const RunCase RUNS[] = {
    {"sharp_front_cn", {1.0, 0.0, 1.0, 0.01f, 0.0}, 51, 0.005f},
    {"decay", {1.0, 0.5, 0.5, 0.05f, 2.0}, 41, 0.01f},
};
constexpr int32_t BLOCKS = 6000;

// Every stride-th block of the run, every printed point; the counter run_seconds is the
// time the whole 6,000-block comparison takes at that rate.
void BM_Comparison(benchmark::State& state, RunCase run, int32_t stride, bool prepared) {
  const std::vector<double> xs = grid(run.ir);
  std::size_t points = 0;
  for (auto _ : state) {
    points = 0;
    const PreparedSolution s = prepare_solution(run.problem);
    for (int32_t step = stride; step <= BLOCKS; step += stride) {
      const double t = step_time(step, run.dt);
      for (const double x : xs)
        benchmark::DoNotOptimize(prepared ? prepared_concentration(s, x, t) : exact_concentration(run.problem, x, t));
      points += xs.size();
    }
  }
  set_per_point(state, points);
  state.counters["run_seconds"] = benchmark::Counter(static_cast<double>(state.iterations()) / stride,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// --- the fitting pattern ----------------------------------------------------------------------

// 200 observations at three depths, then the same with v changed by one part in 1e7, as a
// finite-difference Jacobian does: per_point covers both evaluations.
struct Observation {
  double x;
  double t;
};

std::vector<Observation> observations() {
  std::vector<Observation> o;
  for (const double x : {0.25, 0.5, 1.0})
    for (int i = 1; i <= 67; ++i) o.push_back({x, 0.03 * i});
  return o;
}

void BM_FitPattern(benchmark::State& state, double peclet, double reaction_rate, bool prepared) {
  const std::vector<Observation> obs = observations();
  const TransportProblem p{1.0, 0.0, 1.0, 1.0 / peclet, reaction_rate};
  TransportProblem changed = p;
  changed.velocity *= 1.0 + 1e-7;
  for (auto _ : state) {
    for (const TransportProblem& q : {p, changed}) {
      if (prepared) {
        const PreparedSolution s = prepare_solution(q);
        for (const Observation& o : obs) benchmark::DoNotOptimize(prepared_concentration(s, o.x, o.t));
      } else {
        for (const Observation& o : obs) benchmark::DoNotOptimize(exact_concentration(q, o.x, o.t));
      }
    }
  }
  set_per_point(state, 2 * obs.size());
}

// Preparing one problem, the fitting program's cost per parameter set besides the values.
void BM_Prepare(benchmark::State& state, double peclet, double reaction_rate) {
  const TransportProblem p{1.0, 0.0, 1.0, 1.0 / peclet, reaction_rate};
  for (auto _ : state) benchmark::DoNotOptimize(prepare_solution(p).series.terms.size());
}

const bool registered = [] {
  for (const TableCase& c : TABLE) {
    benchmark::RegisterBenchmark((std::string("per_point/") + c.name).c_str(), BM_PerPoint, c);
    benchmark::RegisterBenchmark((std::string("per_point_prepared/") + c.name).c_str(), BM_PerPointPrepared, c);
  }
  for (const RunCase& run : RUNS) {
    const std::string name = std::string("comparison/") + run.name;
    benchmark::RegisterBenchmark((name + "/every_20th_block").c_str(), BM_Comparison, run, 20, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/every_block").c_str(), BM_Comparison, run, 1, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/every_block_prepared").c_str(), BM_Comparison, run, 1, true)
        ->Unit(benchmark::kMillisecond);
  }
  for (const double pe : {10.0, 100.0, 1e4})
    for (const double k : {0.0, 1.0}) {
      const std::string name =
          "/Pe=" + std::to_string(static_cast<int>(pe)) + "/k=" + std::to_string(static_cast<int>(k));
      benchmark::RegisterBenchmark(("fit_pattern" + name).c_str(), BM_FitPattern, pe, k, false);
      benchmark::RegisterBenchmark(("fit_pattern_prepared" + name).c_str(), BM_FitPattern, pe, k, true);
      benchmark::RegisterBenchmark(("prepare" + name).c_str(), BM_Prepare, pe, k);
    }
  return true;
}();

}  // namespace
