// The exact field renderer against the C library's printf conversion on the same floats:
// G12.5 and E12.5, as the profile values are printed, and "%12.4E". Items are values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "io/field_render.h"

using namespace ade1d;

namespace {

// Profile-like values: concentrations in 0..1 decaying over many decades, a few large.
const std::vector<float>& values() {
  static const std::vector<float> v = [] {
    std::mt19937 random(1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> out;
    for (int i = 0; i < 4096; ++i) {
      const float decades = static_cast<float>(static_cast<int>(random() % 12)) - 9.0f;
      out.push_back(unit(random) * std::pow(10.0f, decades));
    }
    return out;
  }();
  return v;
}

void render_field(benchmark::State& state, FieldSpec field) {
  std::string record;
  record.reserve(64);
  for (auto _ : state) {
    for (float v : values()) {
      record.clear();
      render_real(record, field, v);
      benchmark::DoNotOptimize(record.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values().size()));
}

void BM_RenderG12_5(benchmark::State& state) { render_field(state, {FieldCode::general, 12, 5}); }
void BM_RenderE12_5(benchmark::State& state) { render_field(state, {FieldCode::exponent, 12, 5}); }

void BM_Snprintf12_4E(benchmark::State& state) {
  char buffer[32];
  for (auto _ : state) {
    for (float v : values()) {
      std::snprintf(buffer, sizeof buffer, "%12.4E", static_cast<double>(v));
      benchmark::DoNotOptimize(buffer);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values().size()));
}

BENCHMARK(BM_RenderG12_5);
BENCHMARK(BM_RenderE12_5);
BENCHMARK(BM_Snprintf12_4E);

}  // namespace
