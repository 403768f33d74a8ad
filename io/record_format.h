// Records in the record notation: "text" literals, nX, /, Iw, Fw.d, Ew.d, Gw.d, Aw and
// n( ... ) groups. A format is parsed once from its notation, then applied to items:
//   write_formatted(6, parse_format(R"(" Time=", G10.3, 5X, " Number of time steps=", I6, /)"), ...)
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "io/field_render.h"

namespace ade1d {

struct FormatItem {
  enum class Kind { integer, real, text };
  Kind kind = Kind::integer;
  int32_t integer = 0;
  float real = 0.0f;
  std::string_view text;
};
inline FormatItem item(int32_t v) { return {FormatItem::Kind::integer, v, 0.0f, {}}; }
inline FormatItem item(float v) { return {FormatItem::Kind::real, 0, v, {}}; }
inline FormatItem item(std::string_view v) { return {FormatItem::Kind::text, 0, 0.0f, v}; }

// One element of a parsed format.
struct FormatToken {
  enum class Kind { literal, blanks, slash, field, group_open, group_close };
  Kind kind = Kind::literal;
  std::string text;  // literal: its characters
  int count = 0;     // blanks: n of nX; group_open: the repeat count
  int open = 0;      // group_close: the index of its group_open
  FieldSpec field;   // field
};

constexpr int MAX_GROUP_DEPTH = 8;

// A parsed format; it owns its tokens, so a format made once serves the whole run.
struct RecordFormat {
  std::vector<FormatToken> tokens;
  int reversion_start = 0;        // token where a format with items left starts again
  bool reverts_to_field = false;  // a data field lies at or after reversion_start
};

// Parses the notation; a malformed notation is a programming error and aborts.
RecordFormat parse_format(std::string_view notation);

// The records the format makes of the items (for tests and for write_formatted).
std::vector<std::string> format_records(const RecordFormat& format, std::span<const FormatItem> items);

// Writes the records the format makes of the items to the channel.
void write_formatted(int channel, const RecordFormat& format, std::span<const FormatItem> items);
inline void write_formatted(int channel, const RecordFormat& format, std::initializer_list<FormatItem> items = {}) {
  write_formatted(channel, format, std::span<const FormatItem>(items.begin(), items.size()));
}

// One record: a blank followed by the text exactly as given.
void write_free_text(int channel, std::string_view text);
// The record write_free_text makes of text: " " + text.
std::string free_text_record(std::string_view text);

}  // namespace ade1d
