/*
 * Clears the guarded temporaries, then reports through bare write calls, because a string or
 * stream could allocate again.
 */
#include "cli/out_of_memory.h"

#include <unistd.h>

#include <cstring>

#include "cli/exit_status.h"
#include "cli/temporary_guard.h"

namespace ade1d {

namespace {
void write_text(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    // A short write is continued where it stopped; an error ends the text there.
    const ssize_t n = write(2, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}
}  // namespace

int out_of_memory(const char* program) {
  remove_guarded_temporaries();
  write_text(program);
  write_text(": out of memory\n");
  return EXIT_FAILED;
}

}  // namespace ade1d
