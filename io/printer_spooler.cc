#include "io/printer_spooler.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

int start_spooler(PrinterSpooler& spooler) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return errno;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // The run ignores SIGPIPE; the spooler gets the usual disposition.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  char program[] = "lpr";
  char* argv[] = {program, nullptr};
  const int error = posix_spawnp(&spooler.pid, program, &actions, &attributes, argv, environ);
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
