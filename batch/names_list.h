// The names of a --files-from list: one name a line, the line rules of every input of the
// runs (a line ends at a LF, a CR just before it is dropped, a last line needs no LF);
// empty lines are passed over. A name is kept byte for byte, a NUL byte too: such a name
// names no file, and its run finds no parameter file.
//   "a.in\r\n\nb c.in"  ->  "a.in", "b c.in"
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ade1d {

std::vector<std::string> names_of(std::string_view list);

}  // namespace ade1d
