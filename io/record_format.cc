#include "io/record_format.h"

#include <array>
#include <cstdlib>
#include <limits>

#include "io/channels.h"

namespace ade1d {

namespace {

// A malformed notation, an item of the wrong kind, or items with no field left to take
// them: the program itself is wrong, so no record can be trusted.
[[noreturn]] void format_misuse() { std::abort(); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct Parser {
  std::string_view notation;
  std::size_t at = 0;
  RecordFormat format;
  std::array<int, MAX_GROUP_DEPTH> open_groups{};
  int depth = 0;
};

bool at_end(const Parser& p) { return p.at >= p.notation.size(); }
char peek(const Parser& p) { return at_end(p) ? '\0' : p.notation[p.at]; }

int read_number(Parser& p) {
  if (!is_digit(peek(p))) format_misuse();
  int n = 0;
  while (is_digit(peek(p))) {
    // Only the int range bounds a number: an A field may be as wide as a typed file name.
    if (n > (std::numeric_limits<int>::max() - 9) / 10) format_misuse();
    n = n * 10 + (p.notation[p.at++] - '0');
  }
  return n;
}

void add(Parser& p, FormatToken token) { p.format.tokens.push_back(std::move(token)); }

void open_group(Parser& p, int count) {
  if (count < 1 || p.depth == MAX_GROUP_DEPTH) format_misuse();
  p.open_groups[static_cast<std::size_t>(p.depth++)] = static_cast<int>(p.format.tokens.size());
  add(p, {FormatToken::Kind::group_open, {}, count, 0, {}});
}

void close_group(Parser& p) {
  if (p.depth == 0) format_misuse();
  const int open = p.open_groups[static_cast<std::size_t>(--p.depth)];
  add(p, {FormatToken::Kind::group_close, {}, 0, open, {}});
  if (p.depth == 0) p.format.reversion_start = open;
}

void parse_field(Parser& p, FieldCode code) {
  FieldSpec field{code, read_number(p), 0};
  if (code == FieldCode::fixed || code == FieldCode::exponent || code == FieldCode::general) {
    if (peek(p) != '.') format_misuse();
    ++p.at;
    field.decimals = read_number(p);
  }
  if (!field_spec_valid(field)) format_misuse();
  add(p, {FormatToken::Kind::field, {}, 0, 0, field});
}

// One element, at p.at, which is not a separator.
void parse_element(Parser& p) {
  const char c = p.notation[p.at++];
  switch (c) {
    case '"': {
      const std::size_t close = p.notation.find('"', p.at);
      if (close == std::string_view::npos) format_misuse();
      add(p, {FormatToken::Kind::literal, std::string(p.notation.substr(p.at, close - p.at)), 0, 0, {}});
      p.at = close + 1;
      return;
    }
    case '/': add(p, {FormatToken::Kind::slash, {}, 0, 0, {}}); return;
    case '(': open_group(p, 1); return;
    case ')': close_group(p); return;
    case 'I': parse_field(p, FieldCode::integer); return;
    case 'F': parse_field(p, FieldCode::fixed); return;
    case 'E': parse_field(p, FieldCode::exponent); return;
    case 'G': parse_field(p, FieldCode::general); return;
    case 'A': parse_field(p, FieldCode::text); return;
    default: break;
  }
  if (!is_digit(c)) format_misuse();
  --p.at;
  const int n = read_number(p);
  if (peek(p) == 'X' && n >= 1) {
    ++p.at;
    add(p, {FormatToken::Kind::blanks, {}, n, 0, {}});
  } else if (peek(p) == '(') {
    ++p.at;
    open_group(p, n);
  } else {
    format_misuse();
  }
}

// Where a format stands while it makes its records: the next token and item, and the
// groups entered with the repeats each has left.
struct GroupLevel {
  int open = 0;
  int remaining = 0;
};
struct RecordCursor {
  const RecordFormat* format = nullptr;
  std::span<const FormatItem> items;
  std::size_t next_item = 0;
  int at = 0;
  std::array<GroupLevel, MAX_GROUP_DEPTH> groups{};
  int depth = 0;
  bool done = false;
};

RecordCursor start_records(const RecordFormat& format, std::span<const FormatItem> items) {
  RecordCursor c;
  c.format = &format;
  c.items = items;
  return c;
}

void render_item(std::string& record, const FieldSpec& field, const FormatItem& item) {
  switch (item.kind) {
    case FormatItem::Kind::integer:
      if (field.code != FieldCode::integer) format_misuse();
      render_integer(record, field, item.integer);
      return;
    case FormatItem::Kind::text:
      if (field.code != FieldCode::text) format_misuse();
      render_text(record, field, item.text);
      return;
    case FormatItem::Kind::real:
      if (field.code == FieldCode::integer || field.code == FieldCode::text) format_misuse();
      render_real(record, field, item.real);
      return;
  }
}

// Builds the next record into record; false when the format has made all its records.
// Blanks of nX are owed until a literal or a field follows them in the same record.
bool next_record(RecordCursor& c, std::string& record) {
  if (c.done) return false;
  record.clear();
  std::size_t owed = 0;
  const std::vector<FormatToken>& tokens = c.format->tokens;
  for (;;) {
    if (c.at == static_cast<int>(tokens.size())) {
      const bool items_left = c.next_item < c.items.size();
      // A field after the reversion start takes an item on every pass, so this ends.
      if (items_left && !c.format->reverts_to_field) format_misuse();
      if (items_left) {
        c.at = c.format->reversion_start;  // at the end every group is closed
        return true;
      }
      c.done = true;
      return true;
    }
    const FormatToken& t = tokens[static_cast<std::size_t>(c.at)];
    switch (t.kind) {
      case FormatToken::Kind::literal:
        record.append(owed, ' ');
        owed = 0;
        record += t.text;
        break;
      case FormatToken::Kind::blanks: owed += static_cast<std::size_t>(t.count); break;
      case FormatToken::Kind::slash: ++c.at; return true;
      case FormatToken::Kind::field:
        if (c.next_item == c.items.size()) {
          c.done = true;
          return true;
        }
        record.append(owed, ' ');
        owed = 0;
        render_item(record, t.field, c.items[c.next_item++]);
        break;
      case FormatToken::Kind::group_open:
        c.groups[static_cast<std::size_t>(c.depth++)] = {c.at, t.count};
        break;
      case FormatToken::Kind::group_close: {
        GroupLevel& g = c.groups[static_cast<std::size_t>(c.depth - 1)];
        if (--g.remaining > 0) {
          c.at = g.open;  // the increment below steps into the group again
        } else {
          --c.depth;
        }
        break;
      }
    }
    ++c.at;
  }
}

// The one record buffer of all writes, reused. It starts with room for every record of the
// time loop (a value record is 70 characters), so printing a profile never allocates.
std::string record_buffer = [] {
  std::string buffer;
  buffer.reserve(256);
  return buffer;
}();

}  // namespace

RecordFormat parse_format(std::string_view notation) {
  Parser p;
  p.notation = notation;
  while (!at_end(p)) {
    const char c = peek(p);
    if (c == ' ' || c == ',') {
      ++p.at;
    } else {
      parse_element(p);
    }
  }
  if (p.depth != 0) format_misuse();
  const std::vector<FormatToken>& tokens = p.format.tokens;
  for (std::size_t i = static_cast<std::size_t>(p.format.reversion_start); i < tokens.size(); ++i) {
    if (tokens[i].kind == FormatToken::Kind::field) p.format.reverts_to_field = true;
  }
  return std::move(p.format);
}

std::vector<std::string> format_records(const RecordFormat& format, std::span<const FormatItem> items) {
  std::vector<std::string> records;
  RecordCursor cursor = start_records(format, items);
  std::string record;
  while (next_record(cursor, record)) records.push_back(record);
  return records;
}

void write_formatted(int channel, const RecordFormat& format, std::span<const FormatItem> items) {
  RecordCursor cursor = start_records(format, items);
  while (next_record(cursor, record_buffer)) write_record(channel, record_buffer);
}

std::string free_text_record(std::string_view text) { return " " + std::string(text); }

void write_free_text(int channel, std::string_view text) {
  record_buffer.assign(1, ' ');
  record_buffer += text;
  write_record(channel, record_buffer);
}

}  // namespace ade1d
