/*
 * Turns names, records and raw input into the exact bytes and lines the channels use. It keeps no
 * state: the caller holds the open-line flag and the read position and passes them to each call.
 * Names go through trim_blanks before device_named, which does not trim.
 */
#include "io/channel_text.h"

namespace ade1d {

namespace {

// Folds only A to Z, so the result does not depend on the locale and other bytes must match
// exactly.
bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char y = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

std::string_view without_final_cr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::string_view trim_blanks(std::string_view name) {
  const auto first = name.find_first_not_of(' ');
  // A name of blanks only has to leave here: substr with npos as its start would throw.
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

Device device_named(std::string_view trimmed_name) {
  const std::string_view stem = trimmed_name.substr(0, trimmed_name.find('.'));
  if (same_letters(stem, "con")) return Device::console;
  if (same_letters(stem, "prn")) return Device::printer;
  return Device::none;
}

void append_device_record(std::string& out, bool& line_pending, std::string_view record) {
  const char control = record.empty() ? ' ' : record.front();
  switch (control) {
    case '0':
      out += line_pending ? "\r\n\r\n" : "\r\n";
      break;
    case '1':
      out += "\r\n\f\b \r";
      break;
    case '+':
      out += '\r';
      break;
    default:
      if (line_pending) out += "\r\n";
      break;
  }
  if (!record.empty()) out.append(record.substr(1));
  line_pending = true;
}

void append_file_record(std::string& out, std::string_view record) {
  out.append(record);
  out += "\r\n";
}

bool next_line(std::string_view data, std::size_t& pos, bool complete, std::string_view& line) {
  const std::string_view rest = data.substr(pos);
  const auto lf = rest.find('\n');
  if (lf != std::string_view::npos) {
    line = without_final_cr(rest.substr(0, lf));
    pos += lf + 1;
    return true;
  }
  // An unfinished line leaves pos alone, so the caller can add data and call again from the same
  // place.
  if (!complete || rest.empty()) return false;
  line = without_final_cr(rest);
  pos = data.size();
  return true;
}

std::string escaped_text(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : text) {
    // Where char is signed, bytes from 128 up would compare as negative and be escaped; as
    // unsigned they pass unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) {
      shown += c;
      continue;
    }
    shown.append("\\x").append(1, hex[byte >> 4]).append(1, hex[byte & 15]);
  }
  return shown;
}

std::string quoted_text(std::string_view text) {
  constexpr std::size_t SHOWN = 40;
  // The cut comes before the escaping, so it cannot split a \xNN; 40 control characters show as
  // 160.
  if (text.size() <= SHOWN) return "\"" + escaped_text(text) + "\"";
  return "\"" + escaped_text(text.substr(0, SHOWN)) + "...\"";
}

}  // namespace ade1d
