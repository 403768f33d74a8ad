// The files of the companion programs (ade1d-plot, ade1d-fit): an input read whole within
// a size cap, outputs that must be neither an input nor each other, and a set of outputs
// written all or nothing, each to a temporary file beside its target and then renamed.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A file that is larger than this is not one a companion program reads.
constexpr std::size_t MAX_PROGRAM_INPUT_SIZE = std::size_t{1} << 26;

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

// Outputs staged beside their targets and put in place together.
struct StagedFile {
  std::string target;
  std::string temporary;
};
struct OutputSet {
  std::vector<StagedFile> files;
};

// Writes text completely to a new temporary file in the target's folder; on failure
// nothing of it is left and error names the target.
bool stage_output(OutputSet& set, const std::string& target, std::string_view text, std::string& error);

// Renames every staged file onto its target. Any failure removes every temporary file not
// yet renamed and is reported in error; the set is empty afterwards either way.
bool commit_outputs(OutputSet& set, std::string& error);

// Removes every staged temporary file; the targets are untouched.
void discard_outputs(OutputSet& set);
