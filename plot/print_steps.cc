#include "plot/print_steps.h"

#include <algorithm>
#include <limits>

#include "problem/time_rules.h"

namespace ade1d {

namespace {

constexpr int32_t LAST_STEP_NUMBER = std::numeric_limits<int32_t>::max();

// The first step after `after` whose time satisfies reached(time), which is false and then
// true as the step count rises: the run's times never decrease.
template <typename Reached>
int32_t first_step(const ProblemParameters& p, int32_t after, Reached reached) {
  int64_t lo = int64_t{after} + 1, hi = LAST_STEP_NUMBER;
  if (lo > hi || !reached(exact_product(static_cast<int32_t>(hi), p.dt))) return -1;
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (reached(exact_product(static_cast<int32_t>(mid), p.dt))) hi = mid;
    else lo = mid + 1;
  }
  return static_cast<int32_t>(lo);
}

}  // namespace

int32_t due_step(const ProblemParameters& p, int32_t after, float print_time) {
  const double due_from = double{print_time} - double{p.half_dt};
  return first_step(p, after, [&](float time) { return due_from <= double{time}; });
}

int32_t last_step(const ProblemParameters& p) {
  return first_step(p, 0, [&](float time) { return time >= p.time_max; });
}

std::vector<int32_t> block_steps(const RunOutput& out, const ProblemParameters& p) {
  std::vector<int32_t> steps;
  const int32_t end = last_step(p);
  int32_t previous = 0;
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    int32_t step = out.blocks[n].step_count;
    if (step == -1 && previous != -1) {
      step = due_step(p, previous, exact_product(static_cast<int32_t>(n), p.print_increment));
      if (end != -1 && (step == -1 || step > end)) step = end;  // the block after the last step
    }
    steps.push_back(step);
    previous = step;
  }
  return steps;
}

}  // namespace ade1d
