/*
 * Walks the usage newline by newline; a line of exactly 80 bytes passes, a longer one is copied
 * without its newline.
 */
#include "cli/options_testing.h"

namespace ade1d {

std::vector<std::string> usage_lines_too_wide(const OptionTable& table) {
  const std::string usage = usage_text(table);
  std::vector<std::string> wide;
  for (std::size_t at = 0, lf; (lf = usage.find('\n', at)) != std::string::npos; at = lf + 1) {
    if (lf - at > 80) wide.push_back(usage.substr(at, lf - at));
  }
  return wide;
}

}  // namespace ade1d
