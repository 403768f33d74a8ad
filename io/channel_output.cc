/*
 * Drains the pending string with plain write calls; the error field, once set, makes each later
 * flush return false before it touches the descriptor.
 */
#include "io/channel_output.h"

#include <unistd.h>

#include <cerrno>

namespace ade1d {

void start_output(Output& out, int fd) {
  out.fd = fd;
  out.pending.reserve(OUTPUT_FLUSH_SIZE + 1024);
}

bool write_all(int fd, const char* bytes, std::size_t size, int& error) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so EIO stands in and a failure always leaves error
      // nonzero.
      error = n < 0 ? errno : EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool flush(Output& out) {
  if (out.error != 0) return false;
  const bool ok = write_all(out.fd, out.pending.data(), out.pending.size(), out.error);
  out.pending.clear();
  return ok;
}

bool keep_up(Output& out) { return out.pending.size() < OUTPUT_FLUSH_SIZE || flush(out); }

}  // namespace ade1d
