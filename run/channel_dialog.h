// The channel selection dialog: console or file input, console, printer or file output,
// asked on channel 6 and answered on channel 5. Opens the chosen channel 4, 8 or 9;
// stops with code 10 (input file missing) or 20 (overwrite refused).
#pragma once
#include <cstdint>

namespace ade1d {

void select_channels(int32_t& in_unit, int32_t& out_unit);

}  // namespace ade1d
