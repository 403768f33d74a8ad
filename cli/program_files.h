// The files of the companion programs: an input read whole or a piece at a time within a
// size cap, outputs that must be neither an input nor each other, and a set of outputs
// written all or nothing by the rule of cli/output_target.h. A fault is a Diagnostic of
// the file as named, of no line, its message the reason; formatted, it reads
// "run.out: cannot be read: No such file or directory".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/diagnostic.h"

namespace ade1d {

// A file that is larger than this is not one a companion program reads.
constexpr std::size_t MAX_PROGRAM_INPUT_SIZE = std::size_t{1} << 26;

// An input file read a piece at a time within a size cap, for inputs too large to hold
// whole: opened as read_input_file opens it, then read_input_piece until it gives false.
struct InputPieces {
  int fd = -1;
  std::string name;
  std::size_t max_size = MAX_PROGRAM_INPUT_SIZE;
  std::size_t taken = 0;  // bytes read so far
};

// How a named pipe is opened: as an empty file when nobody writes to it yet (a data file
// named by mistake), or waiting for its writer (a list the user pipes in).
enum class PipeOpening { empty_without_writer, wait_for_writer };

// Opens the file. A folder, and a file that cannot be opened, are refused, the file closed:
//   "figs: is a folder, not a file"    "run.out: cannot be read: No such file or directory"
Diagnostic open_input_pieces(InputPieces& in, const std::string& name, std::size_t max_size = MAX_PROGRAM_INPUT_SIZE,
                             PipeOpening pipe = PipeOpening::empty_without_writer);

// Appends the next piece of the file (at most 64 KiB) to text. False at the end of the
// file, fault then empty, or on a failed read or once more than max_size bytes have come,
// fault then naming the file: "run.out: cannot be read: Input/output error",
// "run.out: longer than 64 MiB, too large to read". The file is closed when it gives false.
bool read_input_piece(InputPieces& in, std::string& text, Diagnostic& fault);

// Closes the file, if it is still open.
void close_input_pieces(InputPieces& in);

// Reads the file whole into text. A folder, a file that cannot be opened or read, and one
// longer than max_size (a device such as /dev/zero included) are refused with the fault of
// open_input_pieces or read_input_piece; text is empty then.
Diagnostic read_input_file(const std::string& name, std::string& text, std::size_t max_size = MAX_PROGRAM_INPUT_SIZE,
                           PipeOpening pipe = PipeOpening::empty_without_writer);

// The first output that would write over an input or over an earlier output, compared as
// files (device and inode, so "./a", "a" and a symbolic link to a are one file); for an
// output that does not exist yet, its folder's device and inode and its last name, a
// dangling link counting as the file it would create. Empty names are skipped. No fault
// when every output is a file of its own, else one of that output:
// "f.svg: would overwrite the input file run.out", "b.svg: is also the output a.svg".
Diagnostic overlapping_output(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);

// The same comparison, by position: the first output that is an input or an earlier
// output, with the input or the earlier output it is; output is -1 when there is none.
struct Overlap {
  int output = -1;
  int input = -1;           // the input it would overwrite, or -1
  int earlier_output = -1;  // the earlier output it is, or -1
};
Overlap find_overlap(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);

// The refusal of the first of the outputs that cannot take its output (see output_refusal
// in cli/output_target.h), or no fault: the check made for every output before anything
// is written. Empty names are skipped.
Diagnostic refused_output(const std::vector<std::string>& outputs);

// Outputs staged beside their targets, or written in place, and put in place together.
// Each target follows the rule of cli/output_target.h. While a temporary exists it is
// guarded (cli/temporary_guard.h): a program that removes its temporaries on signals leaves
// none behind when it is ended by one.
struct StagedFile {
  std::string target;     // the name given
  std::string path;       // the file the temporary replaces
  std::string temporary;  // empty: a device or pipe written in place
  int fd = -1;            // open while the file is written a piece at a time
  int guard = -1;         // the temporary's slot in the registry of cli/temporary_guard.h
};
struct OutputSet {
  std::vector<StagedFile> files;
};

// Writes text completely to a new temporary file beside the target (a device or pipe: to
// the target itself). On failure nothing of it is left and the fault names the target: its
// refusal (output_refusal), or "f.svg: cannot be written: No space left on device".
Diagnostic stage_output(OutputSet& set, const std::string& target, std::string_view text);

// The same a piece at a time, for an output too large to build whole: begin_output makes
// the temporary file (opens the device or pipe, which may wait for its reader),
// append_output adds to the output begun last, end_output closes it. On a failure the
// output's temporary file is removed, it leaves the set, and the fault names the target as
// stage_output's does. Appending to or ending a set whose last output is not open (ended,
// or none begun) is refused with "cannot be written: Bad file descriptor" and changes
// nothing. A set that holds an output not ended is not committed at all.
Diagnostic begin_output(OutputSet& set, const std::string& target);
Diagnostic append_output(OutputSet& set, std::string_view text);
Diagnostic end_output(OutputSet& set);

// Checks every target again, then renames every staged file onto its file, with the ending
// signals held so that the set goes in whole. A target that can no longer take its output
// stops the commit before any rename; the set is discarded then. A rename that fails for
// a reason no check can foresee (the disk failing) leaves the outputs renamed before it in
// place and removes the rest. The fault names the target: its refusal, "f.csv: cannot be
// written: Invalid argument" for an output not ended, or the rename's reason. The set is
// empty afterwards.
Diagnostic commit_outputs(OutputSet& set);

// Removes every staged temporary file; the targets are untouched.
void discard_outputs(OutputSet& set);

}  // namespace ade1d
