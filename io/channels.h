// The channel layer: channels 4, 5, 6, 8 and 9 on the console, the printer or a file,
// what each device does with a record, and the ways a run ends. It is the only code
// that touches standard input and output, files or the printer; a failure ends the run.
#pragma once
#include <string_view>

enum class OpenStatus { none, old_file, new_file };

// Keeps the arguments after the program name; they stand in, in turn, for empty output file names.
void set_command_line(int argc, char** argv);

// Connects channel to the device or file named (blanks around the name removed).
// "con" and "PRN" (any case, any extension) are the console and the printer. A file name
// holding a NUL byte names no file: its open is a run-time error, and nothing is created.
void open_channel(int channel, std::string_view name, OpenStatus status);

// True for the name of a file on an open channel, of an existing file, or of a device.
// Never fails; false for an empty name and for a file name holding a NUL byte.
bool file_exists(std::string_view name);

// Positions a file channel at its start; on channel 8 the next record cuts the file there.
void rewind_channel(int channel);

// Writes one record, without its line end, to channel 6, 8 or 9: on a device its first
// character is the control character, in a file the record is followed by CR LF.
void write_record(int channel, std::string_view record);

// Reads the next line of channel 5 or 4, without its line end. The view stays valid
// until the next read. The end of the input is a run-time error of the read.
std::string_view read_line(int channel);

[[noreturn]] void stop_normal();
[[noreturn]] void stop_with_code(int code, std::string_view code_text);
// The normal stop text, with exit status 1: the run refused its input.
[[noreturn]] void stop_refused();

// A run-time error on the channel's file or device: a line end, "READ (name)" (or WRITE,
// OPEN, REWIND) and "- description" on standard error, then the end of the run, status 1.
// Only the first failure of a run is reported.
[[noreturn]] void fail_channel(int channel, std::string_view operation, std::string_view description);
