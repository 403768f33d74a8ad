#include "plot/line_source.h"

#include "io/channel_text.h"

namespace ade1d {

LineSource text_lines(std::string_view text) {
  LineSource source;
  source.buffer = std::string(text);
  source.complete = true;
  return source;
}

bool open_file_lines(LineSource& source, const std::string& name, std::size_t max_size) {
  source = LineSource{};
  return open_input_pieces(source.file, name, source.error, max_size);
}

bool take_line(LineSource& s, std::string_view& line) {
  if (!s.error.empty()) return false;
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
    if (!read_input_piece(s.file, s.buffer, s.error)) {
      if (!s.error.empty()) return false;
      s.complete = true;
    }
  }
  close_input_pieces(s.file);
  s.error = "a line longer than any record of ade1d";
  s.too_long = true;
  return false;
}

}  // namespace ade1d
