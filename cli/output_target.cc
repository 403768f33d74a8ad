#include "cli/output_target.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ade1d {

namespace {

// As many links as the system itself follows in one lookup.
constexpr int MAX_LINKS = 40;

// The file a dangling symbolic link would create when opened for writing: its chain of
// links followed to the first name that is no link.
std::string dangling_destination(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < MAX_LINKS; ++hops) {
    char link[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), link, sizeof link);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) return path;
    const std::string to(link, static_cast<std::size_t>(n));
    path = to[0] == '/' ? to : folder_of(path) + "/" + to;
  }
  return path;
}

// The longest last name the folder holds.
std::size_t longest_name(const std::string& folder) {
  const long n = pathconf(folder.c_str(), _PC_NAME_MAX);
  return n > 0 ? static_cast<std::size_t>(n) : NAME_MAX;
}

Diagnostic cannot_be_written(const std::string& name, int error) {
  return {name, 0, std::string("cannot be written: ") + std::strerror(error)};
}

}  // namespace

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string last_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

OutputTarget resolve_output(const std::string& name) {
  OutputTarget t;
  t.name = name;
  t.path = name;
  t.mode = new_file_mode();
  struct stat info {};
  if (lstat(name.c_str(), &info) != 0) {
    if (errno != ENOENT) t.lookup_error = errno;
    return t;
  }
  if (S_ISLNK(info.st_mode)) {
    if (stat(name.c_str(), &info) != 0) {
      if (errno != ENOENT) {
        t.lookup_error = errno;
        return t;
      }
      t.path = dangling_destination(name);
      return t;
    }
    if (char* real = realpath(name.c_str(), nullptr)) {
      t.path = real;
      std::free(real);
    }
  }
  if (S_ISDIR(info.st_mode)) {
    t.folder = true;
  } else if (!S_ISREG(info.st_mode)) {
    t.in_place = true;
  } else {
    t.existing = true;
    t.mode = info.st_mode & 07777;
    t.owner = info.st_uid;
    t.group = info.st_gid;
  }
  return t;
}

Diagnostic output_refusal(const OutputTarget& t) {
  if (t.folder) return {t.name, 0, "is a folder, not a file"};
  if (t.lookup_error != 0) return cannot_be_written(t.name, t.lookup_error);
  if (t.in_place) {
    return faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) == 0 ? Diagnostic{} : cannot_be_written(t.name, errno);
  }
  const std::string folder = folder_of(t.path);
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return cannot_be_written(t.name, errno);
  if (!S_ISDIR(info.st_mode)) return cannot_be_written(t.name, ENOTDIR);
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return cannot_be_written(t.name, errno);
  if (last_name(t.path).size() > longest_name(folder)) return cannot_be_written(t.name, ENAMETOOLONG);
  return {};
}

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

int make_staged_file(const OutputTarget& t, std::string& temporary) {
  const std::string folder = folder_of(t.path);
  // ".NAME.XXXXXX" is 8 bytes longer than NAME: a name near the longest is cut to fit.
  std::string base = last_name(t.path);
  const std::size_t room = longest_name(folder) > 8 ? longest_name(folder) - 8 : 1;
  if (base.size() > room) base.resize(room);
  temporary = folder + "/." + base + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  // The owner first: a change of owner clears the set-user and set-group bits of the mode.
  if (t.existing && fchown(fd, t.owner, t.group) != 0) {
    [[maybe_unused]] const int group_only = fchown(fd, static_cast<uid_t>(-1), t.group);
  }
  if (fchmod(fd, t.mode) != 0) {
    const int code = errno;
    close(fd);
    unlink(temporary.c_str());
    errno = code;
    return -1;
  }
  return fd;
}

int rename_into_place(const std::string& temporary, const std::string& path, bool replace) {
  const char* from = temporary.c_str();
  const char* to = path.c_str();
  int moved = replace ? rename(from, to) : renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
  // A file system without the no-replace rename: a new link fails just as surely on an existing name.
  if (moved != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
    moved = link(from, to);
    if (moved == 0) unlink(from);
  }
  return moved == 0 ? 0 : errno;
}

}  // namespace ade1d
