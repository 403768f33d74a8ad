// The channel units of a run by name, each its number in every call and in RunChannels:
// in_unit is CONSOLE_IN or INPUT_FILE, out_unit CONSOLE_OUT, OUTPUT_FILE or PRINTER.
#pragma once
#include <cstdint>

namespace ade1d {

enum ChannelUnit : int32_t {
  INPUT_FILE = 4,   // the input parameter file
  CONSOLE_IN = 5,   // the keyboard: the channel dialog's answers and the console pause
  CONSOLE_OUT = 6,  // the screen: every prompt, and the results when chosen
  MESSAGES = 7,     // the run's messages to its user, on the console (or standard error)
  OUTPUT_FILE = 8,  // the output file
  PRINTER = 9,      // the printer, "PRN"
};

}  // namespace ade1d
