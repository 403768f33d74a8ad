/*
 * Cuts lines from one buffer at a moving position; when no whole line is left, the used part is
 * dropped and the file's next piece is read in, so a line handed out earlier is no longer valid.
 */
#include "plot/line_source.h"

#include "io/channel_text.h"

namespace ade1d {

LineSource text_lines(std::string_view text) {
  LineSource source;
  source.buffer = std::string(text);
  source.complete = true;
  return source;
}

Diagnostic open_file_lines(LineSource& source, const std::string& name, std::size_t max_size) {
  source = LineSource{};
  source.fault = open_input_pieces(source.file, name, max_size);
  return source.fault;
}

bool take_line(LineSource& s, std::string_view& line) {
  if (failed(s.fault)) return false;
  for (;;) {
    if (next_line(s.buffer, s.pos, s.complete, line)) {
      if (line.size() > MAX_OUTPUT_LINE) break;
      ++s.line_number;
      s.line_end = s.pos > 0 && s.buffer[s.pos - 1] == '\n';
      return true;
    }
    if (s.buffer.size() - s.pos > MAX_OUTPUT_LINE) break;
    if (s.complete) return false;
    s.buffer.erase(0, s.pos);
    s.pos = 0;
    if (!read_input_piece(s.file, s.buffer, s.fault)) {
      if (failed(s.fault)) return false;
      // The end of the file is no fault: the loop runs once more, now with complete set, so that a
      // last line without a line feed is still taken.
      s.complete = true;
    }
  }
  close_input_pieces(s.file);
  s.fault = {"", s.line_number + 1, "a line longer than any record of ade1d"};
  s.too_long = true;
  return false;
}

}  // namespace ade1d
