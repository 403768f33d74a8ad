// Test support for runs that end in a stop: the test runs them in a child process
// (EXPECT_EXIT) with the console on files or the results on a file channel 8, and
// reads the files back afterwards.
#pragma once
#include <string>

#include "testing/file_testing.h"

namespace ade1d {

// A new empty temporary directory for the files of one child run, removed with its
// contents when the test is done with it.
struct ScratchDirectory {
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// In the child: standard input from input_path, standard output to output_path, and
// channels 5 and 6 open on the console.
void use_console_files(const std::string& input_path, const std::string& output_path);

// In the child: the console's output discarded, channels 5 and 6 on the console and
// channel 8 on path as a new file.
void use_output_file(const std::string& path);

}  // namespace ade1d
