/*
 * Splits a list into lines and keeps the non-empty ones in order, repeated names included.
 */
#include "batch/names_list.h"

#include "io/channel_text.h"

namespace ade1d {

std::vector<std::string> names_of(std::string_view list) {
  std::vector<std::string> names;
  std::size_t pos = 0;
  std::string_view line;
  while (next_line(list, pos, true, line)) {
    if (!line.empty()) names.emplace_back(line);
  }
  return names;
}

}  // namespace ade1d
