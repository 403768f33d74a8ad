#include "cli/diagnostic.h"

#include "io/channel_text.h"

namespace ade1d {

std::string format_diagnostic(const Diagnostic& d) {
  // Escaped whole, so that no byte of a name or of a file's content can move the cursor
  // or start a new line: a diagnostic is always one line.
  std::string text;
  if (!d.file.empty()) {
    text += escaped_text(d.file);
    if (d.line > 0) {
      text += ':';
      text += std::to_string(d.line);
    }
    text += ": ";
  }
  text += escaped_text(d.message);
  return text;
}

}  // namespace ade1d
