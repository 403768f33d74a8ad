// The files of the companion programs (ade1d-plot, ade1d-fit): an input read whole or a
// piece at a time within a size cap, outputs that must be neither an input nor each other,
// and a set of outputs written all or nothing, each to a temporary file beside its target
// and then renamed.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// Opens the file; a folder, and a file that cannot be opened, are refused with error
// beginning with the name. A named pipe that nobody writes to is an empty file.
bool open_input_pieces(InputPieces& in, const std::string& name, std::string& error,
                       std::size_t max_size = MAX_PROGRAM_INPUT_SIZE);

// Appends the next piece of the file (at most 64 KiB) to text. False at the end of the
// file, with error empty, or on a failed read or once more than max_size bytes have
// come, with error saying why; the file is closed then.
bool read_input_piece(InputPieces& in, std::string& text, std::string& error);

// Closes the file, if it is still open.
void close_input_pieces(InputPieces& in);

// Reads the file whole into text. A folder, a file that cannot be opened or read, and one
// longer than max_size (a device such as /dev/zero included) are refused; error then says
// why, beginning with the name.
bool read_input_file(const std::string& name, std::string& text, std::string& error,
                     std::size_t max_size = MAX_PROGRAM_INPUT_SIZE);

// The first output that would write over an input or over an earlier output, compared as
// files (device and inode, so "./a", "a" and a symbolic link to a are one file); for an
// output that does not exist yet, its folder's device and inode and its last name.
// Empty names are skipped. Returns "" when every output is a file of its own, else a
// message naming it: "f.svg: would overwrite the input file run.out".
std::string overlapping_output(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);

// The permissions a newly created file gets from the process's file mode mask.
mode_t new_file_mode();

// Makes a new temporary file ".NAME.XXXXXX" in the folder of path, with the permissions
// mode, and returns it open for writing with its name in temporary; -1 with errno set
// when none can be made there, nothing of it left.
int make_temporary_beside(const std::string& path, mode_t mode, std::string& temporary);

// Outputs staged beside their targets and put in place together.
struct StagedFile {
  std::string target;
  std::string temporary;
  int fd = -1;  // open while the file is written a piece at a time
};
struct OutputSet {
  std::vector<StagedFile> files;
};

// Writes text completely to a new temporary file in the target's folder; on failure
// nothing of it is left and error names the target.
bool stage_output(OutputSet& set, const std::string& target, std::string_view text, std::string& error);

// The same a piece at a time, for an output too large to build whole: begin_output makes
// the temporary file, append_output adds to the output begun last, end_output closes it.
// On a failure the output's temporary file is removed, it leaves the set, and error names
// the target. A set that holds an output not ended is not committed at all.
bool begin_output(OutputSet& set, const std::string& target, std::string& error);
bool append_output(OutputSet& set, std::string_view text, std::string& error);
bool end_output(OutputSet& set, std::string& error);

// Renames every staged file onto its target. Any failure removes every temporary file not
// yet renamed and is reported in error; the set is empty afterwards either way.
bool commit_outputs(OutputSet& set, std::string& error);

// Removes every staged temporary file; the targets are untouched.
void discard_outputs(OutputSet& set);

}  // namespace ade1d
