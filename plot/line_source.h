// The lines of an output file, taken one at a time and cut as ade1d itself reads a file,
// from a text held whole or from a file read a piece at a time, so that only the piece
// being cut is held. A line longer than any record ade1d writes ends the reading.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "cli/diagnostic.h"
#include "cli/program_files.h"

namespace ade1d {

// ade1d's longest record is a line of five concentrations, 70 characters.
constexpr std::size_t MAX_OUTPUT_LINE = 1024;

struct LineSource {
  InputPieces file;          // closed for a text held whole
  std::string buffer;        // the text, or the file's piece being cut
  std::size_t pos = 0;
  bool complete = false;     // no more data will come
  int line_number = 0;       // of the last line taken
  bool line_end = true;      // the last line taken ended with a line feed
  Diagnostic fault;          // why taking lines stopped early, when it did
  bool too_long = false;     // the fault is a line longer than MAX_OUTPUT_LINE
};

LineSource text_lines(std::string_view text);

// Opens the file; the fault of open_input_pieces, also kept in source.fault, when it
// cannot be opened.
Diagnostic open_file_lines(LineSource& source, const std::string& name, std::size_t max_size);

// The next line without its line end, valid until the next call. False at the end of the
// data, or with fault set: the file's fault of read_input_piece when it cannot be read, or
// for a line too long, a fault of no file on the line after the last taken, "a line longer
// than any record of ade1d".
bool take_line(LineSource& source, std::string_view& line);

}  // namespace ade1d
