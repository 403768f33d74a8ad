#include "cli/program_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ade1d {

namespace {

std::string failure(const std::string& name, std::string_view what, int error) {
  return name + ": " + std::string(what) + ": " + std::strerror(error);
}

// The folder a path names its file in, and the file's last name.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
std::string last_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file as the system knows it: an existing file by its device and inode, a file still to
// be made by its folder's device and inode and its last name. known is false when neither
// can be looked up; such a name is compared as text.
struct FileIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
};

FileIdentity identify(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return {true, info.st_dev, info.st_ino, ""};
  if (stat(folder_of(path).c_str(), &info) == 0) return {true, info.st_dev, info.st_ino, last_name(path)};
  return {false, 0, 0, path};
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
  if (a.known != b.known) return false;
  if (!a.known) return a.name == b.name;
  return a.device == b.device && a.inode == b.inode && a.name == b.name;
}

// Open without waiting, so that a named pipe nobody writes to is an empty file, not a hang.
int open_for_reading(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool write_whole(int fd, std::string_view text, int& error) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool open_input_pieces(InputPieces& in, const std::string& name, std::string& error, std::size_t max_size) {
  in = InputPieces{-1, name, max_size, 0};
  in.fd = open_for_reading(name);
  if (in.fd < 0) {
    error = failure(name, "cannot be read", errno);
    return false;
  }
  struct stat info {};
  if (fstat(in.fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close_input_pieces(in);
    error = name + ": is a folder, not a file";
    return false;
  }
  return true;
}

bool read_input_piece(InputPieces& in, std::string& text, std::string& error) {
  error.clear();
  if (in.fd < 0) return false;
  char buffer[1 << 16];
  ssize_t n = 0;
  do {
    n = read(in.fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n < 0) error = failure(in.name, "cannot be read", errno);
  if (n > 0 && in.taken + static_cast<std::size_t>(n) > in.max_size) {
    error = in.name + ": longer than " + std::to_string(in.max_size >> 20) + " MiB, too large to read";
  }
  if (n <= 0 || !error.empty()) {
    close_input_pieces(in);
    return false;
  }
  in.taken += static_cast<std::size_t>(n);
  text.append(buffer, static_cast<std::size_t>(n));
  return true;
}

void close_input_pieces(InputPieces& in) {
  if (in.fd >= 0) close(in.fd);
  in.fd = -1;
}

bool read_input_file(const std::string& name, std::string& text, std::string& error, std::size_t max_size) {
  text.clear();
  InputPieces in;
  if (!open_input_pieces(in, name, error, max_size)) return false;
  while (read_input_piece(in, text, error)) {
  }
  if (!error.empty()) text.clear();
  return error.empty();
}

std::string overlapping_output(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  std::vector<std::pair<std::string, FileIdentity>> inputs_seen;
  for (const std::string& in : inputs) {
    if (!in.empty()) inputs_seen.emplace_back(in, identify(in));
  }
  std::vector<std::pair<std::string, FileIdentity>> outputs_seen;
  for (const std::string& out : outputs) {
    if (out.empty()) continue;
    const FileIdentity id = identify(out);
    for (const auto& [name, input] : inputs_seen) {
      if (same_file(id, input)) return out + ": would overwrite the input file " + name;
    }
    for (const auto& [name, earlier] : outputs_seen) {
      if (same_file(id, earlier)) return out + ": is also the output " + name;
    }
    outputs_seen.emplace_back(out, id);
  }
  return "";
}

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

int make_temporary_beside(const std::string& path, mode_t mode, std::string& temporary) {
  temporary = folder_of(path) + "/." + last_name(path) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  if (fchmod(fd, mode) != 0) {
    const int code = errno;
    close(fd);
    unlink(temporary.c_str());
    errno = code;
    return -1;
  }
  return fd;
}

bool begin_output(OutputSet& set, const std::string& target, std::string& error) {
  std::string temporary;
  const int fd = make_temporary_beside(target, new_file_mode(), temporary);
  if (fd < 0) {
    error = failure(target, "cannot be written", errno);
    return false;
  }
  set.files.push_back({target, temporary, fd});
  return true;
}

namespace {
// The output begun last leaves the set, its temporary file removed.
bool drop_last(OutputSet& set, int code, std::string& error) {
  StagedFile& f = set.files.back();
  if (f.fd >= 0) close(f.fd);
  unlink(f.temporary.c_str());
  error = failure(f.target, "cannot be written", code);
  set.files.pop_back();
  return false;
}
}  // namespace

bool append_output(OutputSet& set, std::string_view text, std::string& error) {
  if (set.files.empty() || set.files.back().fd < 0) return false;
  int code = 0;
  return write_whole(set.files.back().fd, text, code) || drop_last(set, code, error);
}

bool end_output(OutputSet& set, std::string& error) {
  if (set.files.empty() || set.files.back().fd < 0) return false;
  StagedFile& f = set.files.back();
  const int fd = f.fd;
  f.fd = -1;
  return close(fd) == 0 || drop_last(set, errno, error);
}

bool stage_output(OutputSet& set, const std::string& target, std::string_view text, std::string& error) {
  return begin_output(set, target, error) && append_output(set, text, error) && end_output(set, error);
}

bool commit_outputs(OutputSet& set, std::string& error) {
  // An output never ended is not complete, and then none is put in place.
  for (const StagedFile& f : set.files) {
    if (f.fd >= 0) {
      error = failure(f.target, "cannot be written", EINVAL);
      discard_outputs(set);
      return false;
    }
  }
  bool ok = true;
  for (const StagedFile& f : set.files) {
    if (ok && rename(f.temporary.c_str(), f.target.c_str()) == 0) continue;
    if (ok) error = failure(f.target, "cannot be written", errno);
    ok = false;
    unlink(f.temporary.c_str());
  }
  set.files.clear();
  return ok;
}

void discard_outputs(OutputSet& set) {
  for (const StagedFile& f : set.files) {
    if (f.fd >= 0) close(f.fd);
    unlink(f.temporary.c_str());
  }
  set.files.clear();
}

}  // namespace ade1d
