// Standard error, shared by the run-time errors, the messages of a run without the dialog
// and a progress line: a progress line drawn on a terminal is erased before anything else
// is written there, so no message ever lands behind it.
#pragma once
#include <string_view>

namespace ade1d {

// Writes all of text, the progress line erased first; a failure is not reported (there is
// nowhere left to report it).
void write_standard_error(std::string_view text);

// Draws text as the progress line on the terminal, over the one drawn before, in one write;
// fitted to the terminal's width as it is now so that it never wraps, whole ", "-separated
// parts dropped from the end ("a.in: step 5 of 9 (55%), 0:02 elapsed" in 30 columns:
// "a.in: step 5 of 9 (55%)"). Requires standard error to be a terminal.
void draw_progress_line(std::string_view text);

// Erases the progress line, when one is drawn, in a write of its own. Safe in a signal handler.
void erase_progress_line();

}  // namespace ade1d
