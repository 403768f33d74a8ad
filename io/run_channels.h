// RunChannels: where the problem values come from and where the results go.
// Filled once by the channel selection dialog or the batch runner, read-only afterwards.
#pragma once
#include <cstdint>

#include "io/channel_units.h"

namespace ade1d {

struct RunChannels {
  int32_t in_unit = 0;   // CONSOLE_IN or INPUT_FILE
  int32_t out_unit = 0;  // CONSOLE_OUT, PRINTER or OUTPUT_FILE
  // With the results on the console, the run waits for a line after each scheduled block;
  // a run without the dialog has no one at the keyboard and goes straight on.
  bool console_pauses = true;
};

}  // namespace ade1d
