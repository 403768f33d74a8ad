#include "io/standard_error.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "io/channel_output.h"

namespace ade1d {

// Nothing here allocates: a progress line is drawn from inside the time loop.
namespace {

std::size_t drawn_width = 0;  // columns of the progress line now shown, 0 for none

void write_ignoring_failure(std::string_view bytes) {
  int ignored = 0;
  write_all(2, bytes.data(), bytes.size(), ignored);
}

constexpr std::size_t MOST_COLUMNS = 1024;

// The columns a line may take without wrapping: one less than the terminal's width, read
// again at every line, so a terminal made narrower never gets a line that wraps.
std::size_t usable_width() {
  winsize size{};
  if (ioctl(2, TIOCGWINSZ, &size) != 0 || size.ws_col < 2) return 79;
  const std::size_t columns = static_cast<std::size_t>(size.ws_col) - 1;
  return columns < MOST_COLUMNS ? columns : MOST_COLUMNS;
}

// A terminal that knows ANSI's erase in line (all but TERM=dumb): the rest of the line is
// cleared by it whatever the line held, also past a width the terminal has since lost.
bool erases_in_line() {
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

// A line of the terminal as one write: a CR, text, the rest of the line cleared, then
// back to the line's start (back_to_start) or left at the end of text. Without an erase
// in line, blanks clear up to blanks columns, a BS for each leads back to the text's end.
// text and the blanks never pass usable_width().
void write_line(std::string_view text, std::size_t blanks, bool back_to_start) {
  char line[2 * MOST_COLUMNS + 8];
  std::size_t n = 0;
  line[n++] = '\r';
  for (const char c : text) line[n++] = c;
  if (erases_in_line()) {
    for (const char c : {'\x1b', '[', 'K'}) line[n++] = c;
  } else {
    for (std::size_t i = text.size(); i < blanks; ++i) line[n++] = ' ';
    for (std::size_t i = text.size(); i < blanks && !back_to_start; ++i) line[n++] = '\b';
  }
  if (back_to_start) line[n++] = '\r';
  write_ignoring_failure(std::string_view(line, n));
}

// The part of text that fits in width columns: whole parts of ", "-separated text, so no
// number is ever cut; a first part too long is cut at the width.
std::string_view fitted(std::string_view text, std::size_t width) {
  if (text.size() <= width) return text;
  const std::size_t comma = text.substr(0, width + 1).rfind(", ");
  return text.substr(0, comma == std::string_view::npos || comma == 0 ? width : comma);
}

}  // namespace

void write_standard_error(std::string_view text) {
  erase_progress_line();
  write_ignoring_failure(text);
}

void draw_progress_line(std::string_view text) {
  const std::size_t width = usable_width();
  const std::string_view shown = fitted(text, width);
  // Blanks over what is left of a longer line drawn before never pass the width: a blank
  // in the last column would wrap and leave the rest of the line on screen.
  write_line(shown, drawn_width < width ? drawn_width : width, false);
  drawn_width = shown.size();
}

void erase_progress_line() {
  if (drawn_width == 0) return;
  const std::size_t width = usable_width();
  write_line({}, drawn_width < width ? drawn_width : width, true);
  drawn_width = 0;
}

}  // namespace ade1d
