#include "io/printer_spooler.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

namespace ade1d {

namespace {

// The folders of a search path that name a folder: an empty entry would be read as the
// working folder, where any file called lpr would stand in for the spooler.
std::vector<std::string> named_folders(std::string_view search_path) {
  std::vector<std::string> folders;
  for (;;) {
    const std::size_t colon = search_path.find(':');
    const std::string_view entry = search_path.substr(0, colon);
    if (!entry.empty()) folders.emplace_back(entry);
    if (colon == std::string_view::npos) return folders;
    search_path.remove_prefix(colon + 1);
  }
}

// The system's default search path, for a PATH that is unset or names no folder.
std::string default_search_path() {
  const std::size_t size = confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return "/bin:/usr/bin";
  std::string path(size, '\0');
  confstr(_CS_PATH, path.data(), size);
  path.resize(size - 1);
  return path;
}

}  // namespace

std::vector<std::string> spooler_search_folders(const char* path_variable) {
  std::vector<std::string> folders = named_folders(path_variable != nullptr ? path_variable : "");
  if (folders.empty()) folders = named_folders(default_search_path());
  return folders;
}

int find_spooler(std::string& program) {
  int error = ENOENT;
  for (const std::string& folder : spooler_search_folders(std::getenv("PATH"))) {
    const std::string candidate = folder + "/lpr";
    struct stat info {};
    if (stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (access(candidate.c_str(), X_OK) == 0) {
      program = candidate;
      return 0;
    }
    error = EACCES;  // as the shell says of a spooler it finds but may not run
  }
  return error;
}

int start_spooler(PrinterSpooler& spooler) {
  std::string program;
  if (const int error = find_spooler(program); error != 0) return error;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return errno;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // The run ignores SIGPIPE and SIGXFSZ; the spooler gets the usual dispositions.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  char name[] = "lpr";
  char* argv[] = {name, nullptr};
  const int error = posix_spawn(&spooler.pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(fds[0]);
  if (error != 0) {
    close(fds[1]);
    spooler.pid = -1;
    return error;
  }
  start_output(spooler.out, fds[1]);
  return 0;
}

std::string finish_spooler(PrinterSpooler& spooler) {
  const bool written = flush(spooler.out);
  close(spooler.out.fd);
  spooler.out.fd = -1;
  int status = 0;
  while (waitpid(spooler.pid, &status, 0) < 0 && errno == EINTR) {
  }
  spooler.pid = -1;
  if (!written) return std::strerror(spooler.out.error);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return "the print spooler lpr ended with status " + std::to_string(code);
}

}  // namespace ade1d
