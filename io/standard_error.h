// Standard error, shared by the run-time errors, the messages of a run without the dialog
// and a progress line: a progress line drawn on a terminal is erased before anything else
// is written there, so no message ever lands behind it.
#pragma once
#include <string_view>

namespace ade1d {

// Writes all of text, the progress line erased first; a failure is not reported (there is
// nowhere left to report it).
void write_standard_error(std::string_view text);

// Draws text as the progress line on the terminal, over the one drawn before; cut to the
// terminal's width so that it never wraps. Requires standard error to be a terminal.
void draw_progress_line(std::string_view text);

// Erases the progress line, when one is drawn.
void erase_progress_line();

}  // namespace ade1d
