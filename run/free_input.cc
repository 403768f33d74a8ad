// STUB: replaced by the free-form reader.
#include "run/free_input.h"
FreeValue parse_free_integer(std::string_view) { return {}; }
FreeValue parse_free_real(std::string_view) { return {}; }
// Leaves the caller's variable as it was.
void read_free_value(int, int32_t&) {}
void read_free_value(int, float&) {}
void read_text_field(int, int, char*) {}
// Answers no on every channel, without taking a line.
bool read_yes(int) { return false; }
