// The byte-level rules of the channel layer, free of any I/O: which names are devices,
// what a record becomes on a device or in a file, and where an input line ends.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace ade1d {

// The name without the blanks (spaces only) at its ends; a tab belongs to the name.
std::string_view trim_blanks(std::string_view name);

enum class Device { none, console, printer };

// The device a name denotes: its part before the first "." compared with "con" and
// "PRN" without regard to case ("Con", "prn.a.b"); Device::none for a file name.
Device device_named(std::string_view trimmed_name);

// Appends what a device receives for one record: the movement its first character
// selects (a blank for an empty record), then the rest; the line stays open.
//   pending  record   appended
//   false    " ab"    "ab"
//   true     " ab"    "\r\nab"          (any character other than those below acts as a blank)
//   false    "0ab"    "\r\nab"          true: "\r\n\r\nab"
//   either   "1ab"    "\r\n\f\b \rab"
//   either   "+ab"    "\rab"
// line_pending is true afterwards.
void append_device_record(std::string& out, bool& line_pending, std::string_view record);

// Appends what a file receives for one record: its bytes exactly, then CR LF.
void append_file_record(std::string& out, std::string_view record);

// Takes the next line of data from pos: it ends at a LF, and a CR directly before the
// LF is dropped; when no more data will come (complete), a last line without LF counts
// as a line, a CR at its very end dropped. Any other CR, and NUL, are text.
// False when no whole line is there (more data is needed, or the data is at its end).
bool next_line(std::string_view data, std::size_t& pos, bool complete, std::string_view& line);

// A text as a message shows it: every control character (below 32, and 127) as \xNN, so
// that no byte of a name or a value can move the cursor or hide what follows.
//   "a\tb"  ->  "a\x09b"
std::string escaped_text(std::string_view text);

// A value's text in double quotes, escaped; past 40 characters it is cut, "..." marking the cut.
//   0.05x  ->  "0.05x"         1.0<CR>5  ->  "1.0\x0d5"
std::string quoted_text(std::string_view text);

}  // namespace ade1d
