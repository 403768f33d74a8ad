// One time step (advance_step) at ir = 100 for each method, and the reference and the
// factored tridiagonal solve alone, reported per grid point.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "problem/parameters.h"
#include "solver/solver_frame.h"
#include "solver/solver_state.h"
#include "solver/tridiagonal.h"

using namespace ade1d;

namespace {

// A column of 100 points with a front part-way down it, as in the middle of a run.
ProblemParameters column(int32_t method_code) {
  ProblemParameters p;
  p.method_code = method_code;
  p.ir = MAX_GRID_POINTS;
  p.c_inlet = 1.0f;
  p.c_initial = 0.0f;
  p.dt = 0.001f;
  p.reaction_rate = 0.1f;
  p.dispersion = 0.01f;
  p.dx = static_cast<float>(1.0 / (p.ir - 1));
  p.disp_number = static_cast<float>((double{p.dispersion} * p.dt) / (double{p.dx} * p.dx));
  p.velocity = method_code == 1 ? 1.0f : static_cast<float>(double{p.dx} / p.dt);
  p.gcn_theta = 0.5f;
  p.one_minus_theta = 0.5f;
  p.peclet_number = static_cast<float>((double{p.velocity} * p.dx) / p.dispersion);
  return p;
}

void set_per_point(benchmark::State& state, int32_t points) {
  state.counters["per_point"] = benchmark::Counter(static_cast<double>(state.iterations()) * points,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Set up and 200 steps taken, so the systems solved hold a front part-way down the column.
void run_into_column(SolverState& s, const ProblemParameters& p) {
  init_profile(s, p);
  setup_scheme(s, p);
  for (int32_t n = 1; n <= 200; ++n) advance_step(s, p, time_level(n), time_level(n + 1));
}

void BM_AdvanceStep(benchmark::State& state) {
  const ProblemParameters p = column(static_cast<int32_t>(state.range(0)));
  static SolverState s;
  init_profile(s, p);
  setup_scheme(s, p);
  int32_t n = 0;
  for (; n < 200; ++n) advance_step(s, p, time_level(n + 1), time_level(n + 2));
  for (auto _ : state) {
    ++n;
    advance_step(s, p, time_level(n), time_level(n + 1));
    benchmark::DoNotOptimize(s.profile.level[1][50]);
  }
  set_per_point(state, p.ir);
}
BENCHMARK(BM_AdvanceStep)->ArgName("method")->Arg(1)->Arg(2);

void BM_SolveTridiagonal(benchmark::State& state) {
  const ProblemParameters p = column(1);
  static SolverState s;
  run_into_column(s, p);
  for (auto _ : state) {
    solve_tridiagonal(p.ir, s.lower_diag, s.main_diag, s.upper_diag, s.rhs, s.solution);
    benchmark::DoNotOptimize(s.solution[50]);
  }
  set_per_point(state, p.ir);
}
BENCHMARK(BM_SolveTridiagonal);

void BM_SolveFactored(benchmark::State& state) {
  const ProblemParameters p = column(1);
  static SolverState s;
  run_into_column(s, p);
  for (auto _ : state) {
    solve_factored(s.factors, s.lower_diag, s.upper_diag, s.rhs, s.solution);
    benchmark::DoNotOptimize(s.solution[50]);
  }
  set_per_point(state, p.ir);
}
BENCHMARK(BM_SolveFactored);

}  // namespace
