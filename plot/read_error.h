// What went wrong in a file the plotting program reads, and on which line.
#pragma once
#include <string>

namespace ade1d {

// line counts from 1; line 0 means nothing went wrong.
struct ReadError {
  int line = 0;
  std::string message;
};

}  // namespace ade1d
