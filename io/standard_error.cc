#include "io/standard_error.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstddef>

#include "io/channel_output.h"

namespace ade1d {

// Nothing here allocates: a progress line is drawn from inside the time loop.
namespace {

std::size_t drawn_width = 0;  // columns of the progress line now shown, 0 for none

void write_ignoring_failure(std::string_view bytes) {
  int ignored = 0;
  write_all(2, bytes.data(), bytes.size(), ignored);
}

// n copies of c, a piece at a time.
void write_repeated(char c, std::size_t n) {
  char piece[128];
  for (char& p : piece) p = c;
  while (n > 0) {
    const std::size_t k = n < sizeof piece ? n : sizeof piece;
    write_ignoring_failure(std::string_view(piece, k));
    n -= k;
  }
}

// The columns a line may take without wrapping: one less than the terminal's width.
std::size_t usable_width() {
  winsize size{};
  if (ioctl(2, TIOCGWINSZ, &size) != 0 || size.ws_col < 2) return 79;
  return static_cast<std::size_t>(size.ws_col) - 1;
}

}  // namespace

void write_standard_error(std::string_view text) {
  erase_progress_line();
  write_ignoring_failure(text);
}

void draw_progress_line(std::string_view text) {
  const std::string_view shown = text.substr(0, usable_width());
  write_ignoring_failure("\r");
  write_ignoring_failure(shown);
  // Blanks over what is left of a longer line drawn before, then back to the line's end.
  if (drawn_width > shown.size()) {
    write_repeated(' ', drawn_width - shown.size());
    write_repeated('\b', drawn_width - shown.size());
  }
  drawn_width = shown.size();
}

void erase_progress_line() {
  if (drawn_width == 0) return;
  write_ignoring_failure("\r");
  write_repeated(' ', drawn_width);
  write_ignoring_failure("\r");
  drawn_width = 0;
}

}  // namespace ade1d
