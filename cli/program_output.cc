/*
 * Supplies the version text, writes to standard output with the bare write call, and turns off the
 * two signals a failed write can raise.
 */
#include "cli/program_output.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ade1d {

std::string version_number() { return ADE1D_VERSION; }

std::string version_line(std::string_view program) {
  return std::string(program) + " " + version_number();
}

Diagnostic write_standard_output(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(1, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure too; retrying it could loop forever.
    if (n <= 0) {
      const char* reason = n < 0 ? std::strerror(errno) : "nothing written";
      return {"standard output", 0, std::string("cannot be written: ") + reason};
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

void ignore_write_signals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace ade1d
