// Test support for the programs' option tables: the lines of a usage that a terminal of
// 80 columns would wrap.
#pragma once
#include <string>
#include <vector>

#include "cli/options.h"

namespace ade1d {

// The lines of usage_text(table) longer than 80 characters; empty when it fits.
std::vector<std::string> usage_lines_too_wide(const OptionTable& table);

}  // namespace ade1d
