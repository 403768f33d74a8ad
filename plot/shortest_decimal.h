// Numbers as people write them: the shortest decimal that reads back to the same
// single-precision value, in fixed notation for the sizes people write that way.
#pragma once
#include <cstdint>
#include <string>

namespace ade1d {

// Fixed for 1e-4 <= |v| < 1e7 and for 0, otherwise with an exponent without leading zeros;
// NaN and the infinities as ade1d writes them.
//   0.2f -> "0.2"         0.199999988f -> "0.19999999"   20.01f -> "20.01"
//   1e-5f -> "1e-5"       3.4e38f -> "3.4e+38"           1234567.0f -> "1234567"
//   INFINITY -> "Inf"     -INFINITY -> "-Inf"            NAN -> "NaN"
std::string shortest_decimal(float v);

// The time of a step as the parameter file gives it: the shortest decimal of the float
// nearest to steps times dt, dt taken as its shortest decimal, when that float lies within
// one float step (one unit in the last place) of the run's own time, from which it differs
// only by the rounding of dt and of the product; otherwise that of the run's time.
//   steps  dt       time (the run's float)  ->
//   40     0.005f   0.199999988f            -> "0.2"      (shortest_decimal: "0.19999999")
//   121    0.005f   0.60499996f             -> "0.605"
//   7      1/3.0f   2.3333335f              -> "2.3333335"   (7 * 0.33333334 reads back to it)
std::string step_time_text(int32_t steps, float dt, float time);

// The shortest decimal of wanted when it lies within one float step of actual, which it
// stands for, else that of actual: the position (I - 1) / (ir - 1) of a grid point for the
// run's (I - 1) * dx, 0.3 for 0.29999998.
std::string shortest_near(float wanted, float actual);

}  // namespace ade1d
