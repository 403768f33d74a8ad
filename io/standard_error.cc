#include "io/standard_error.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "io/channel_output.h"

namespace {

std::size_t drawn_width = 0;  // columns of the progress line now shown, 0 for none

void write_ignoring_failure(const std::string& bytes) {
  int ignored = 0;
  write_all(2, bytes.data(), bytes.size(), ignored);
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
  write_ignoring_failure(std::string(text));
}

void draw_progress_line(std::string_view text) {
  const std::string_view shown = text.substr(0, usable_width());
  std::string bytes = "\r";
  bytes.append(shown);
  // Blanks over what is left of a longer line drawn before, then back to the line's end.
  if (drawn_width > shown.size()) {
    bytes.append(drawn_width - shown.size(), ' ');
    bytes.append(drawn_width - shown.size(), '\b');
  }
  drawn_width = shown.size();
  write_ignoring_failure(bytes);
}

void erase_progress_line() {
  if (drawn_width == 0) return;
  write_ignoring_failure("\r" + std::string(drawn_width, ' ') + "\r");
  drawn_width = 0;
}
