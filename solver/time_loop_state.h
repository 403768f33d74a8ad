// TimeLoopState: the step counter, the time of the newest profile, and the levels
// that the current step reads (old) and writes (new).
#pragma once
#include <cstdint>

namespace ade1d {

struct TimeLoopState {
  int32_t step_count = 0;
  float time_now = 0.0f;
  int32_t old_level = 0;
  int32_t new_level = 0;
};

}  // namespace ade1d
