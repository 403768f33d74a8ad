// Free-form reads of one value (blanks and empty lines skipped, null values, r*c,
// D exponents), formatted reads of a text field (A1, A20) and the yes/no reader.
// A value that cannot be read, or the end of the input, ends the run.
#pragma once
#include <cstdint>
#include <string_view>

namespace ade1d {

// What one line gives a free-form read: nothing yet (a blank line), a null value,
// a value, or an error, which says what is wrong with the value's text:
//   "2.5" read as an integer  ->  error "is not an integer", text "2.5"
struct FreeValue {
  enum class Outcome { blank, null, value, error };
  Outcome outcome = Outcome::blank;
  int32_t integer = 0;
  float real = 0.0f;
  std::string_view error;
  std::string_view text;  // a value or an error: its characters in the line, "r*" included
};
FreeValue parse_free_integer(std::string_view line);
FreeValue parse_free_real(std::string_view line);

// What a read takes, for the description of a failed read: the value's name, and for the
// input file a likely cause to name when its last value is the one that fails.
struct ValueLabel {
  std::string_view name;
  std::string_view likely_cause = {};
};

// Reads lines from the channel until one holds a value or a null value. A failed read
// names the line, the value and its text:
//   READ (run.in)
//   - line 7 (dispersion coefficient): "0.05x" is not a real number
// and the end of the input file the line where the value was due:
//   - line 13 (restricted-printing answer): end of file
void read_free_value(int channel, int32_t& variable, const ValueLabel& label);
void read_free_value(int channel, float& variable, const ValueLabel& label);

// Reads one line into variable[0..width): its first width characters, blank-filled.
void read_text_field(int channel, int width, char* variable);

// True when the line's first character is "y" or "Y": "Yes" and "y" are yes; "", "n",
// " y" and "1" are no.
bool parse_yes(std::string_view line);

// Reads one line; true when its first character is "y" or "Y".
bool read_yes(int channel);
bool read_yes(int channel, const ValueLabel& label);

}  // namespace ade1d
