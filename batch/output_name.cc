#include "batch/output_name.h"

namespace ade1d {

std::string default_output_name(const std::string& parameter_file) {
  const std::size_t slash = parameter_file.find_last_of('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = parameter_file.find_last_of('.');
  // A dot that begins the last name is part of it (a hidden file), not an extension.
  if (dot == std::string::npos || dot <= start) return parameter_file + ".out";
  return parameter_file.substr(0, dot) + ".out";
}

}  // namespace ade1d
