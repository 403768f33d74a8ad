// What the companion programs write besides their outputs: the version line, standard
// output written and checked, and the signals of failed writes turned into failed writes.
#pragma once
#include <string>
#include <string_view>

#include "cli/diagnostic.h"

namespace ade1d {

// "ade1d-plot 1.1.0": the program's name and the version of the ade1d programs.
std::string version_line(std::string_view program);
// "1.1.0": the version of the ade1d programs alone.
std::string version_number();

// Writes all of text to standard output. When any of it could not be written (a full disk,
// a closed pipe), a fault of the file "standard output" with the system's reason:
// "standard output: cannot be written: Broken pipe".
Diagnostic write_standard_output(std::string_view text);

// A reader that has gone away or a file-size limit makes a write fail with an error the
// program reports, instead of ending the program by a signal without a word.
void ignore_write_signals();

}  // namespace ade1d
