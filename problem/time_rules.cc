#include "problem/time_rules.h"

namespace ade1d {

namespace {

// The first step in after + 1 .. MAX_RUN_STEPS whose time satisfies reached, which is false
// and then true as the step count rises: with dt above 0 the stored times never decrease.
template <typename Reached>
int32_t first_step(float dt, int32_t after, Reached reached) {
  if (!(dt > 0.0f) || after >= MAX_RUN_STEPS) return 0;
  int32_t lo = after < 1 ? 1 : after + 1;
  int32_t hi = MAX_RUN_STEPS;
  if (!reached(step_time(hi, dt))) return 0;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (reached(step_time(mid, dt))) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

}  // namespace

bool run_exceeds_step_cap(float dt, float time_max) {
  return static_cast<double>(time_max) / static_cast<double>(dt) > static_cast<double>(MAX_RUN_STEPS);
}

int32_t last_step_of_run(float dt, float time_max) {
  return first_step(dt, 0, [&](float time) { return time >= time_max; });
}

int32_t first_due_step(float dt, float half_dt, int32_t after, float print_time) {
  return first_step(dt, after, [&](float time) { return print_due(print_time, half_dt, time); });
}

}  // namespace ade1d
