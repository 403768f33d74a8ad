/*
 * Points the process's own standard descriptors at files, then opens the console channels, so a
 * run's console traffic can be read back afterwards; a failed setup step here aborts the child.
 */
#include "output/printing_testing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "io/channels.h"

namespace ade1d {

namespace {

void redirect(const std::string& path, int flags, int target_fd) {
  const int fd = open(path.c_str(), flags, 0644);
  // dup2 replaces target_fd for the whole process, and nothing restores it.
  if (fd < 0 || dup2(fd, target_fd) < 0) std::abort();
  close(fd);
}

void open_console() {
  open_channel(CONSOLE_IN, "con", OpenStatus::none);
  open_channel(CONSOLE_OUT, "con", OpenStatus::none);
}

}  // namespace

ScratchDirectory::ScratchDirectory()
    : path((std::filesystem::temp_directory_path() / "ade1d-printing-XXXXXX").string()) {
  // mkdtemp overwrites the six X's in place, turning path from template into the directory's name.
  if (mkdtemp(path.data()) == nullptr) std::abort();
}

ScratchDirectory::~ScratchDirectory() {
  // With an error_code, a failed removal doesn't throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void use_console_files(const std::string& input_path, const std::string& output_path) {
  redirect(input_path, O_RDONLY, STDIN_FILENO);
  redirect(output_path, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
  open_console();
}

void use_output_file(const std::string& path) {
  redirect("/dev/null", O_WRONLY, STDOUT_FILENO);
  open_console();
  open_channel(OUTPUT_FILE, path, OpenStatus::new_file);
}

}  // namespace ade1d
