// The time arithmetic of a run, without messages: the time of a step and of the next
// scheduled print, the run's last step, whether a step prints, and the bound of the step
// counter. The time loop, the printing and the companion programs all decide by these.
#pragma once
#include <cstdint>

namespace ade1d {

// The step counter is a 32-bit signed integer: a run takes at most this many steps.
constexpr int32_t MAX_RUN_STEPS = 2147483647;

// n * x formed exactly and rounded once to single precision. Exact because long double on
// x86 holds 64 significand bits: the product needs at most 31 + 24.
inline float exact_product(int32_t n, float x) {
  static_assert(sizeof(long double) > sizeof(double) && __LDBL_MANT_DIG__ >= 55,
                "long double must hold the exact product");
  return static_cast<float>(static_cast<long double>(n) * static_cast<long double>(x));
}

// The time of step n: n * dt, recomputed from the counter, never accumulated (no drift).
inline float step_time(int32_t n, float dt) { return exact_product(n, dt); }

// The time at which the next scheduled block falls due after print_count blocks.
inline float scheduled_print_time(int32_t print_count, float print_increment) {
  return exact_product(print_count, print_increment);
}

// A step prints when next_print_time - half_dt <= time_now, the difference formed in double
// from the stored values and never rounded back to float: rounded, 0.75 - 0.05 would fall
// to the time of step 7 of dt 0.1 and print the block for 0.75 a step early.
inline bool print_due(float next_print_time, float half_dt, float time_now) {
  return double{next_print_time} - double{half_dt} <= double{time_now};
}

// True when the run needs more steps than the counter holds: time_max / dt, in double,
// above MAX_RUN_STEPS. Requires dt > 0.
bool run_exceeds_step_cap(float dt, float time_max);

// The run's last step: the first step n >= 1 whose step_time(n, dt) reaches time_max
// (both as stored). At least 1; 0 when dt is not above 0 or no step up to MAX_RUN_STEPS
// reaches time_max (never for a run within the cap).
//   dt   time_max  ->  last step
//   0.1  1.0       ->  10
//   0.1  0.3       ->  3      (3 * 0.1 rounds to the float of 0.3)
//   0.01 0.05      ->  6      (5 * 0.01 rounds to just below 0.05)
//   0.3  1.0       ->  4
//   0.1  0 or less ->  1
int32_t last_step_of_run(float dt, float time_max);

// The first step after `after` whose time makes the print at print_time due (print_due
// with the run's half_dt). 0 when dt is not above 0 or no step up to MAX_RUN_STEPS does.
int32_t first_due_step(float dt, float half_dt, int32_t after, float print_time);

}  // namespace ade1d
