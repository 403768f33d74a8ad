// What ade1d-plot --params pays on a long run: an output of 6,000 or 60,000 blocks of 100
// points, as ade1d writes it (run once, before the timing), read, and compared with the
// exact solution at every printed point and time. The comparison evaluates the exact
// solution once per point and time, so its time is that of 600,000 or 6,000,000 of them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "plot/comparison.h"
#include "plot/output_reader.h"
#include "plot/params_reader.h"

using namespace ade1d;

namespace {

struct LongRun {
  std::string output_file;
  ProblemParameters p;
};

// The folders of the outputs, removed when the benchmark ends: the longer output is 90 MB.
std::vector<std::string> folders;
void remove_folders() {
  for (const std::string& dir : folders) {
    std::remove((dir + "/run.in").c_str());
    std::remove((dir + "/run.out").c_str());
    std::remove(dir.c_str());
  }
}

// A front moving down a column of 100 points (v = 1, D = 0.01) for 6 time units, every step
// printed: dt = 6 / blocks.
const LongRun& long_run(int blocks) {
  static std::map<int, LongRun> runs;
  if (const auto found = runs.find(blocks); found != runs.end()) return found->second;
  const double dt = 6.0 / blocks;
  const std::string params = "1\n0\n100\n" + std::to_string(dt) + "\n" + std::to_string(6.0 - dt / 2) +
                             "\n0\n0.01\n1\n1\n0.5\n" + std::to_string(dt) + "\n" + std::to_string(dt) + "\nn\n";
  char folder[] = "/tmp/ade1d-compare-bench-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  const std::string dir = folder;
  if (folders.empty()) std::atexit(remove_folders);
  folders.push_back(dir);
  std::FILE* f = std::fopen((dir + "/run.in").c_str(), "w");
  if (!f || std::fputs(params.c_str(), f) < 0 || std::fclose(f) != 0) std::abort();
  const std::string command =
      "cd '" + dir + "' && printf 'n\\nrun.in\\nn\\nn\\nrun.out\\n' | '" ADE1D_BINARY "' > /dev/null";
  if (std::system(command.c_str()) != 0) std::abort();
  LongRun run{dir + "/run.out", {}};
  bool restricted = false;
  if (read_run_parameters(params, run.p, restricted).line != 0) std::abort();
  return runs.emplace(blocks, run).first->second;
}

RunOutput read_output(const LongRun& run) {
  RunOutput out;
  if (failed(read_run_output_file(run.output_file, out))) std::abort();
  return out;
}

void BM_ReadOutput(benchmark::State& state) {
  const LongRun& run = long_run(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(read_output(run).blocks.size());
}
BENCHMARK(BM_ReadOutput)->ArgName("blocks")->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_CompareWithExact(benchmark::State& state) {
  const LongRun& run = long_run(static_cast<int>(state.range(0)));
  const RunOutput out = read_output(run);
  for (auto _ : state) benchmark::DoNotOptimize(compare_with_exact(out, run.p).max_difference.back());
  state.counters["per_value"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(out.blocks.size() * out.points.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CompareWithExact)->ArgName("blocks")->Arg(6000)->Arg(60000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
