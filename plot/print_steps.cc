/*
 * Walks the printed blocks in order and fills in missing step counts, each search starting from
 * the step before.
 */
#include "plot/print_steps.h"

#include "problem/time_rules.h"

namespace ade1d {

std::vector<int32_t> block_steps(const RunOutput& out, const ProblemParameters& p) {
  std::vector<int32_t> steps;
  const int32_t end = last_step_of_run(p.dt, p.time_max);
  int32_t previous = 0;
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    int32_t step = out.blocks[n].step_count;
    if (step == -1 && previous != -1) {
      const float print_time = scheduled_print_time(static_cast<int32_t>(n), p.print_increment);
      step = first_due_step(p.dt, p.half_dt, previous, print_time);
      // With dt 0.1, finish 1.0 and increment 5, block 1 falls due at 5.0, past step 10, so it
      // gets 10.
      if (end != 0 && (step == 0 || step > end)) step = end;  // the block after the last step
      if (step == 0) step = -1;
    }
    steps.push_back(step);
    previous = step;
  }
  return steps;
}

}  // namespace ade1d
