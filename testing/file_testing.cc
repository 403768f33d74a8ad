/*
 * Creates scratch directories for tests and moves whole files in and out as raw bytes. Each new
 * directory's path goes into one shared list, whose destructor deletes the trees at normal exit.
 * Failed setup or writes end the process through abort, which skips that cleanup.
 */
#include "testing/file_testing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
void check(bool ok, const char* what) {
  if (ok) return;
  std::perror(what);
  std::abort();
}

// The directories made for the tests go when the test program ends.
struct TemporaryDirectories {
  std::vector<std::string> paths;
  ~TemporaryDirectories() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    for (const std::string& path : paths) std::filesystem::remove_all(path, ignored);
  }
};
TemporaryDirectories temporary_directories;
}  // namespace

std::string make_temp_dir() {
  char pattern[] = "/tmp/ade1d_e2e_XXXXXX";
  // mkdtemp overwrites the X's in place, so pattern must be a writable array.
  check(mkdtemp(pattern) != nullptr, "mkdtemp");
  temporary_directories.paths.emplace_back(pattern);
  return pattern;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes buffered bytes, so a late write error still reaches the check.
  out.close();
  check(!out.fail(), path.c_str());
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  // Directory iteration order is unspecified; sorting makes comparisons repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

