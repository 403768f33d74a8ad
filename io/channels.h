// The channel layer: channels 4, 5, 6, 8 and 9 on the console, the printer or a file,
// what each device does with a record, and the ways a run ends. It is the only code
// that touches standard input and output, files or the printer; a failure ends the run.
#pragma once
#include <cstdint>
#include <string_view>

#include "io/channel_units.h"

namespace ade1d {

enum class OpenStatus { none, old_file, new_file };

// Keeps the arguments after the program name; they stand in, in turn, for empty output file names.
void set_command_line(int argc, char** argv);

// Connects channel to the device or file named (blanks around the name removed).
// "con" and "PRN" (any case, any extension) are the console and the printer. A file name
// holding a NUL byte names no file: its open is a run-time error, and nothing is created.
void open_channel(int channel, std::string_view name, OpenStatus status);

// Connects channel to the file at path, taken as it stands (no blanks removed, no device
// names): a file named on a command line. Messages and run-time errors name it shown_name.
void open_file_channel(int channel, std::string_view path, std::string_view shown_name, OpenStatus status);

// True for the name of a file on an open channel, of an existing file, or of a device.
// Never fails; false for an empty name and for a file name holding a NUL byte.
bool file_exists(std::string_view name);

// Positions a file channel at its start; on channel 8 the next record cuts the file there.
void rewind_channel(int channel);

// Writes one record, without its line end, to channel 6, 8 or 9: on a device its first
// character is the control character, in a file the record is followed by CR LF.
// Channel 7 carries the run's messages to its user (a value refused or asked again, a
// warning): it needs no open and is the console, as channel 6 is; in a run without the
// dialog each of its records is a line on standard error (start_run_without_dialog).
void write_record(int channel, std::string_view record);

// Reads the next line of channel 5 or 4 into line, without its line end; false at the end
// of the input file. The view stays valid until the next read. The end of the console's
// input is a run-time error of the read.
bool read_next_line(int channel, std::string_view& line);
// The same, the end of the input file being a run-time error of the read too.
std::string_view read_line(int channel);
// The lines read from channel 5 or 4 since it was opened or rewound: the number of the
// line read last, counting from 1.
int64_t lines_read(int channel);
// The number of the next line of the channel's input that holds more than blanks, tabs
// and line ends; 0 when the rest of the input file holds no more.
int64_t next_filled_line(int channel);

// A run without the dialog (the batch runner): the console carries the results alone.
// Each record of channel 7 is a line on standard error, after the input file's name and
// the line read from it last ("run.in, line 8: Method code out of range"); the stop texts
// are not written, the exit status alone tells how the run ended; warnings are shown.
void start_run_without_dialog();
// False in a run without the dialog: no one reads a menu offered for the next answer.
bool run_has_dialog();
// A remark on line of the input file that only a run without the dialog makes, as a line
// on standard error after the file's name and the line: "run.in:13: " + text. The
// dialog's console shows none.
void write_warning(int64_t line, std::string_view text);

// A standard descriptor the program was started without keeps its number taken, by
// /dev/null opened the wrong way round: reads and writes on it still fail, and no file or
// pipe opened later can take the number and receive console records or error messages.
void hold_standard_descriptors();

// A run among others at a time (the batch runner's): its printer job is handed to the
// spooler at the run's end only once descriptor fd is readable or at its end, that is
// when the runs before it have spooled theirs, so the jobs are spooled in the order of
// the runs. -1 (the default): at once.
void set_printer_turn(int fd);

// A run in a process forked from a larger program (a Python interpreter): its end, its
// files written out as ever, leaves by _exit, so the exit handlers and static destructors
// of the program it was forked from, which belong to that program's own end, do not run.
void end_runs_without_exit_handlers();

[[noreturn]] void stop_normal();
[[noreturn]] void stop_with_code(int code, std::string_view code_text);
// The normal stop text, with exit status 1: the run refused its input.
[[noreturn]] void stop_refused();

// A run-time error on the channel's file or device: a line end, "READ (name)" (or WRITE,
// OPEN, REWIND) and "- description" on standard error, then the end of the run, status 1.
// Only the first failure of a run is reported.
[[noreturn]] void fail_channel(int channel, std::string_view operation, std::string_view description);

}  // namespace ade1d
