#include "batch/run_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "io/channel_output.h"
#include "io/standard_error.h"

namespace ade1d {

namespace {

constexpr std::size_t PIECE = 1 << 16;

// A file with no name in the temporary folder (TMPDIR, else /tmp), for bytes that wait
// their turn; it goes when closed.
int anonymous_file() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  const int fd = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  // A file system without unnamed files: a named one, its name removed at once.
  std::string name = std::string(folder) + "/.ade1d-run.XXXXXX";
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) unlink(name.c_str());
  return named;
}

void write_through(Capture& c, const char* bytes, std::size_t size) {
  if (c.write_error != 0 || size == 0) return;
  erase_progress_line();
  write_all(c.to, bytes, size, c.write_error);
}

// Keeps bytes in the spool; what it does not take is held, and the capture stalls.
void keep(Capture& c, const char* bytes, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(c.spool, bytes + written, size - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      c.held.assign(bytes + written, size - written);
      c.stalled = true;
      return;
    }
  }
}

}  // namespace

bool wants_reading(const Capture& c, bool turn) { return c.pipe >= 0 && (turn || !c.stalled); }

void take_capture(Capture& c, bool turn) {
  if (!turn && c.spool < 0) {
    c.spool = anonymous_file();
    if (c.spool < 0) {
      c.stalled = true;  // nothing read: the run waits on its pipe
      return;
    }
  }
  char buffer[PIECE];
  for (;;) {
    const ssize_t n = read(c.pipe, buffer, sizeof buffer);
    if (n > 0) {
      if (turn) write_through(c, buffer, static_cast<std::size_t>(n));
      else keep(c, buffer, static_cast<std::size_t>(n));
      if (c.stalled && !turn) return;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    close(c.pipe);  // its end, or a failed read: nothing more comes
    c.pipe = -1;
    return;
  }
}

void write_kept(Capture& c) {
  if (c.spool >= 0) {
    if (lseek(c.spool, 0, SEEK_SET) == 0) {
      char buffer[PIECE];
      ssize_t n;
      while ((n = read(c.spool, buffer, sizeof buffer)) > 0) write_through(c, buffer, static_cast<std::size_t>(n));
    }
    close(c.spool);
    c.spool = -1;
  }
  write_through(c, c.held.data(), c.held.size());
  c.held.clear();
  c.stalled = false;
}

void close_capture(Capture& c) {
  if (c.pipe >= 0) close(c.pipe);
  if (c.spool >= 0) close(c.spool);
  c.pipe = c.spool = -1;
}

}  // namespace ade1d
