// Whole fits of ade1d-fit from the starting values it reads off the data: two parameters
// from 50 observations of one breakthrough curve, three from 200 at three depths; and one
// evaluation of the model at every observation, to show how much of a fit is the exact
// solution (the counter sweeps times the sweep's time over the fit's time). And the fit as
// the program makes it, with its global stage: three parameters from 120 observations,
// and its statistics with the profile-likelihood intervals.
#include <benchmark/benchmark.h>

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include <memory>
#include <vector>

#include "fit/fit_statistics.h"
#include "fit/global_fit.h"
#include "fit/least_squares.h"
#include "fit/start_values.h"

using namespace ade1d;

namespace {

struct Experiment {
  FitSetup setup;
  Observations observations;
};

// A column experiment with the values of the setup, n times evenly to the finish time at
// each depth, and seeded Gaussian noise of 0.01.
Experiment experiment(bool semi_infinite, const std::vector<Parameter>& fitted, const std::vector<double>& depths,
                      int times_per_depth, double k) {
  Experiment e;
  e.setup.model = {1.0, semi_infinite, false};
  e.setup.values.v = 1.0;
  e.setup.values.D = 0.01;  // column Peclet number 100
  e.setup.values.k = k;
  std::unique_ptr<gsl_rng, void (*)(gsl_rng*)> rng(gsl_rng_alloc(gsl_rng_mt19937), gsl_rng_free);
  gsl_rng_set(rng.get(), 11);
  for (const double x : depths) {
    for (int i = 1; i <= times_per_depth; ++i) {
      const double t = 2.0 * i / times_per_depth;
      e.observations.t.push_back(t);
      e.observations.x.push_back(x);
      e.observations.c.push_back(model_concentration(e.setup.model, e.setup.values, x, t) +
                                 gsl_ran_gaussian(rng.get(), 0.01));
    }
  }
  e.observations.has_positions = true;
  for (const Parameter p : fitted) e.setup.fitted[static_cast<std::size_t>(p)] = true;
  return e;
}

const Experiment& two_of_fifty(bool semi_infinite) {
  static const Experiment finite = experiment(false, {Parameter::v, Parameter::D}, {1.0}, 50, 0.0);
  static const Experiment semi = experiment(true, {Parameter::v, Parameter::D}, {1.0}, 50, 0.0);
  return semi_infinite ? semi : finite;
}

const Experiment& three_of_two_hundred(bool semi_infinite) {
  const auto make = [](bool semi) {
    Experiment e = experiment(semi, {Parameter::v, Parameter::D, Parameter::k}, {0.3, 0.6, 1.0}, 67, 0.5);
    for (std::vector<double>* column : {&e.observations.t, &e.observations.x, &e.observations.c}) column->pop_back();
    return e;
  };
  static const Experiment finite = make(false);
  static const Experiment semi = make(true);
  return semi_infinite ? semi : finite;
}

void fit(benchmark::State& state, const Experiment& e) {
  std::size_t sweeps = 0;
  for (auto _ : state) {
    const FitOutcome f = fit_observations(e.observations, e.setup, starting_values(e.observations, e.setup));
    if (!f.converged) state.SkipWithError("the fit did not converge");
    sweeps = f.sweeps;
    benchmark::DoNotOptimize(f.values);
  }
  state.counters["sweeps"] = static_cast<double>(sweeps);
  state.counters["observations"] = static_cast<double>(e.observations.t.size());
}

// The global stage and the fit carried on from its best start, as the program runs it.
void global(benchmark::State& state, const Experiment& e) {
  std::size_t sweeps = 0, starts = 0;
  for (auto _ : state) {
    const FitOutcome f = global_fit(e.observations, e.setup, starting_values(e.observations, e.setup));
    if (!f.converged) state.SkipWithError("the fit did not converge");
    sweeps = f.sweeps;
    starts = f.global.starts;
    benchmark::DoNotOptimize(f.values);
  }
  state.counters["sweeps"] = static_cast<double>(sweeps);
  state.counters["starts"] = static_cast<double>(starts);
  state.counters["observations"] = static_cast<double>(e.observations.t.size());
}

const Experiment& three_of_one_hundred_twenty(bool semi_infinite) {
  static const Experiment finite = experiment(false, {Parameter::v, Parameter::D, Parameter::k}, {0.3, 0.6, 1.0}, 40, 0.5);
  static const Experiment semi = experiment(true, {Parameter::v, Parameter::D, Parameter::k}, {0.3, 0.6, 1.0}, 40, 0.5);
  return semi_infinite ? semi : finite;
}

// The statistics of that fit, whose profile-likelihood intervals refit the others with
// each parameter held.
void statistics(benchmark::State& state, const Experiment& e) {
  const FitOutcome f = global_fit(e.observations, e.setup, starting_values(e.observations, e.setup));
  for (auto _ : state) {
    const FitStatistics st = fit_statistics(e.observations, f);
    if (st.profile.size() != 3) state.SkipWithError("no profile intervals");
    benchmark::DoNotOptimize(st.profile);
  }
}

// The model at every observation once, as the fit evaluates it.
void sweep(benchmark::State& state, const Experiment& e) {
  const Observations& o = e.observations;
  for (auto _ : state) {
    double sum = 0.0;
    for (std::size_t i = 0; i < o.t.size(); ++i) sum += model_concentration(e.setup.model, e.setup.values, o.x[i], o.t[i]);
    benchmark::DoNotOptimize(sum);
  }
}

void BM_FitTwoOfFifty(benchmark::State& state) { fit(state, two_of_fifty(state.range(0) != 0)); }
void BM_SweepTwoOfFifty(benchmark::State& state) { sweep(state, two_of_fifty(state.range(0) != 0)); }
void BM_FitThreeOfTwoHundred(benchmark::State& state) { fit(state, three_of_two_hundred(state.range(0) != 0)); }
void BM_SweepThreeOfTwoHundred(benchmark::State& state) { sweep(state, three_of_two_hundred(state.range(0) != 0)); }
void BM_GlobalThreeOf120(benchmark::State& state) { global(state, three_of_one_hundred_twenty(state.range(0) != 0)); }
void BM_StatisticsThreeOf120(benchmark::State& state) {
  statistics(state, three_of_one_hundred_twenty(state.range(0) != 0));
}

// Argument 0: the column with its outlet; 1: the semi-infinite column.
BENCHMARK(BM_FitTwoOfFifty)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepTwoOfFifty)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitThreeOfTwoHundred)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepThreeOfTwoHundred)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobalThreeOf120)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsThreeOf120)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
