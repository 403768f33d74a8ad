// STUB: replaced by the channel selection dialog.
#include "run/channel_dialog.h"
void select_channels(int32_t& in_unit, int32_t& out_unit) { in_unit = 5; out_unit = 6; }
