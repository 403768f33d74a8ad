// Free-form reads of one value (blanks and empty lines skipped, null values, r*c,
// D exponents), formatted reads of a text field (A1, A20) and the yes/no reader.
// A value that cannot be read, or the end of the input, ends the run.
#pragma once
#include <cstdint>
#include <string_view>

// What one line gives a free-form read: nothing yet (a blank line), a null value,
// a value, or an error with its description.
struct FreeValue {
  enum class Outcome { blank, null, value, error };
  Outcome outcome = Outcome::blank;
  int32_t integer = 0;
  float real = 0.0f;
  std::string_view error;
};
FreeValue parse_free_integer(std::string_view line);
FreeValue parse_free_real(std::string_view line);

// Reads lines from the channel until one holds a value or a null value.
void read_free_value(int channel, int32_t& variable);
void read_free_value(int channel, float& variable);

// Reads one line into variable[0..width): its first width characters, blank-filled.
void read_text_field(int channel, int width, char* variable);

// Reads one line; true when its first character is "y" or "Y".
bool read_yes(int channel);
