// The progress line on a terminal: each drawing one write that never passes the terminal's
// width as it is at that moment, cut between whole parts, and erased in a write of its own.
#include "io/standard_error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace ade1d {

namespace {

// Standard error on a new pseudo-terminal while the test lasts; writes() gives what each
// write put there, one string a write, as the terminal's reading end receives them.
struct TerminalAsStandardError {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  int saved = dup(2);
  TerminalAsStandardError() {
    grantpt(master);
    unlockpt(master);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios mode{};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    dup2(slave, 2);
    close(slave);
  }
  ~TerminalAsStandardError() {
    dup2(saved, 2);
    close(saved);
    close(master);
  }
  void set_width(unsigned short columns) const {
    const winsize size{24, columns, 0, 0};
    ioctl(master, TIOCSWINSZ, &size);
  }
  std::string bytes() const {
    std::string got;
    char buffer[4096];
    pollfd fd{master, POLLIN, 0};
    while (poll(&fd, 1, 100) > 0) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  TerminalAsStandardError(const TerminalAsStandardError&) = delete;
  TerminalAsStandardError& operator=(const TerminalAsStandardError&) = delete;
};

// The text a drawing leaves on a line that held before, and the furthest column it wrote in.
struct Drawn {
  std::string text;
  std::size_t furthest = 0;
};

Drawn as_drawn(const std::string& before, const std::string& bytes) {
  Drawn d{before};
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (bytes.compare(i, 3, "\x1b[K") == 0) {
      d.text.resize(column < d.text.size() ? column : d.text.size());  // erase in line
      i += 2;
    } else if (c == '\r') {
      column = 0;
    } else if (c == '\b') {
      column -= column > 0 ? 1 : 0;
    } else {
      if (column == d.text.size()) d.text += c;
      else d.text[column] = c;
      ++column;
      if (column > d.furthest) d.furthest = column;
    }
  }
  d.text.erase(d.text.find_last_not_of(' ') + 1);
  return d;
}

TEST(ProgressLine, FittedToTheWidthAsItIsNowAndErased) {
  setenv("TERM", "xterm", 1);
  const TerminalAsStandardError terminal;
  const std::string text = "a.in: step 1200 of 4000 (30%), 0:12 elapsed, 0:28 left";
  const struct {
    unsigned short columns;
    std::string shown;  // the line as it stands after the drawing
  } widths[] = {
      {80, text},
      {40, "a.in: step 1200 of 4000 (30%)"},  // narrower: whole parts dropped, none cut
      {70, text},
      {20, "a.in: step 1200 of"},             // a first part too long is cut at the width
  };
  std::string line;  // as the terminal shows it
  for (const auto& w : widths) {
    SCOPED_TRACE(w.columns);
    terminal.set_width(w.columns);
    if (line.size() > w.columns) line.resize(w.columns);  // a narrower terminal keeps what fits
    draw_progress_line(text);
    const std::string written = terminal.bytes();
    const Drawn drawn = as_drawn(line, written);
    EXPECT_EQ(drawn.text, w.shown);
    EXPECT_LT(drawn.furthest, w.columns);  // never the last column: nothing wraps
    line = drawn.text;
  }
  erase_progress_line();
  const std::string erasing = terminal.bytes();
  EXPECT_EQ(as_drawn(line, erasing).text, "");
  EXPECT_EQ(erasing.front(), '\r');
  EXPECT_EQ(erasing.back(), '\r');
}

}  // namespace

}  // namespace ade1d
