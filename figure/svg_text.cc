/*
 * Makes text fit for XML and estimates how much room it takes, working on UTF-8 bytes without a
 * font. Escaping copies well-formed characters whole and replaces other bytes one at a time.
 * Wrapping fills lines greedily by the same width estimate that callers can use for their layout,
 * so the two agree.
 */
#include "figure/svg_text.h"

namespace ade1d {

namespace {

constexpr double CHARACTER_EM = 0.56;

// The length of the UTF-8 character that starts at text[i], or 0 when it is not one.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  // Plain char may be signed, and a byte such as 0xC2 would then compare as negative.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t n = 0;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
  // Comes before the loop so that a character cut short at the end is never read past the text.
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  const unsigned char second = byte(i + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;
  if (lead == 0xED && second > 0x9F) return 0;
  if (lead == 0xF0 && second < 0x90) return 0;
  if (lead == 0xF4 && second > 0x8F) return 0;
  return n;
}

}  // namespace

std::string escaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t n = utf8_length(text, i);
      out += n ? std::string(text.substr(i, n)) : std::string("?");
      // After a bad byte only that byte is skipped, so a valid character right behind it survives:
      // C3 28 gives "?(".
      i += n ? n : 1;
      continue;
    }
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    }
    ++i;
  }
  return out;
}

double text_width(std::string_view text, double font_size) {
  std::size_t characters = 0;
  // Continuation bytes are left out, so a two-byte theta counts once.
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return static_cast<double>(characters) * CHARACTER_EM * font_size;
}

std::vector<std::string> wrapped(const std::string& text, double width, double font_size) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t blank = text.find(' ', at);
    const std::size_t end = blank == std::string::npos ? text.size() : blank;
    const std::string word = text.substr(at, end - at);
    const std::string longer = line.empty() ? word : line + " " + word;
    // An empty line takes any word, however wide, which keeps an overlong word from pushing an
    // empty line first.
    if (!line.empty() && text_width(longer, font_size) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    at = end + 1;
  }
  // Empty text still gives one empty line.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

}  // namespace ade1d
