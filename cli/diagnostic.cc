#include "cli/diagnostic.h"

namespace ade1d {

std::string format_diagnostic(const Diagnostic& d) {
  std::string text;
  if (!d.file.empty()) {
    text += d.file;
    if (d.line > 0) {
      text += ':';
      text += std::to_string(d.line);
    }
    text += ": ";
  }
  text += d.message;
  return text;
}

}  // namespace ade1d
