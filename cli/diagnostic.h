// What went wrong, and where: the one error value of the companion programs, and its one
// form on standard error, "file:line: message" as compilers and editors write it.
#pragma once
#include <string>
#include <string_view>

namespace ade1d {

// line counts from 1; 0 when the fault belongs to no line (a file that cannot be opened,
// an option). file is empty for a fault of no file. An empty message means no fault.
struct Diagnostic {
  std::string file;
  int line = 0;
  std::string message;
};

inline bool failed(const Diagnostic& d) { return !d.message.empty(); }

// "run.in:7: the value is not a real number", "run.in: cannot be opened: reason",
// "unknown option --lenght", for file "run.in" and line 7, line 0, and no file. Control
// characters are shown as \xNN (see escaped_text), so the text is one line.
std::string format_diagnostic(const Diagnostic& d);

}  // namespace ade1d
