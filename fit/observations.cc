#include "fit/observations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <charconv>

#include "cli/strict_number.h"
#include "io/channel_text.h"

namespace ade1d {

namespace {

enum Column { T = 0, X = 1, C = 2 };

bool is_blank(char c) { return c == ' ' || c == '\t'; }

DataError error_at(int line, std::string message) { return {true, line, std::move(message)}; }

// No row or header has more fields than the columns t, x, c.
constexpr std::size_t MAX_FIELDS = 3;

// "2", or for a line cut at its first field too many, "more than 3".
std::string field_count(std::size_t n) {
  return n > MAX_FIELDS ? "more than " + std::to_string(MAX_FIELDS) : std::to_string(n);
}

// Splits a line (its comment removed) into fields; false and a message for an empty field.
// The split stops at the first field too many, which fields then holds last: a line of
// millions of fields costs no more than one of four.
bool split_fields(std::string_view line, std::vector<std::string_view>& fields, std::string& problem) {
  fields.clear();
  std::size_t i = 0;
  const auto skip_blanks = [&] {
    while (i < line.size() && is_blank(line[i])) ++i;
  };
  skip_blanks();
  while (i < line.size() && fields.size() <= MAX_FIELDS) {
    const std::size_t start = i;
    while (i < line.size() && !is_blank(line[i]) && line[i] != ',') ++i;
    if (i == start) {
      problem = "an empty field before a comma";
      return false;
    }
    fields.push_back(line.substr(start, i - start));
    skip_blanks();
    if (i < line.size() && line[i] == ',') {
      ++i;
      skip_blanks();
      if (i == line.size()) {
        problem = "an empty field after the last comma";
        return false;
      }
    }
  }
  return true;
}

// The column a header field names: "t", "x" or "c" in either case, perhaps in double quotes.
int column_named(std::string_view field) {
  if (field.size() == 3 && field.front() == '"' && field.back() == '"') field = field.substr(1, 1);
  if (field.size() != 1) return -1;
  switch (field[0]) {
    case 't': case 'T': return T;
    case 'x': case 'X': return X;
    case 'c': case 'C': return C;
    default: return -1;
  }
}

// The layout of the columns: where each of t, x, c stands (-1: absent).
struct Columns {
  std::size_t count = 0;
  std::array<int, 3> index = {-1, -1, -1};
};

bool is_header(const std::vector<std::string_view>& fields) {
  double ignored = 0.0;
  return std::none_of(fields.begin(), fields.end(), [&](std::string_view f) { return parse_decimal(f, ignored); });
}

DataError read_header(const std::vector<std::string_view>& fields, int line, Columns& columns) {
  if (fields.size() != 2 && fields.size() != 3) {
    return error_at(line, "the header names " + field_count(fields.size()) +
                              " columns; it names t, x and c, or t and c");
  }
  columns.count = fields.size();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int column = column_named(fields[i]);
    if (column < 0) {
      return error_at(line, "the header names a column " + quoted_text(fields[i]) + "; the columns are t, x and c");
    }
    if (columns.index[static_cast<std::size_t>(column)] >= 0) {
      return error_at(line, "the header names the column " + quoted_text(fields[i]) + " twice");
    }
    columns.index[static_cast<std::size_t>(column)] = static_cast<int>(i);
  }
  if (columns.index[T] < 0 || columns.index[C] < 0) {
    return error_at(line, "the header names no column t or no column c");
  }
  return {};
}

// The shortest decimal that reads back as v: 30.000001 stays apart from 30.
std::string number_text(double v) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Reads one data row into out, checked against the layout.
DataError read_row(const std::vector<std::string_view>& fields, int line, const Columns& columns,
                   const DataLayout& layout, Observations& out) {
  if (fields.size() != columns.count) {
    return error_at(line, field_count(fields.size()) + " fields where the data has " +
                              std::to_string(columns.count) + " columns");
  }
  std::array<double, 3> value = {0.0, layout.two_column_x.value_or(0.0), 0.0};
  for (std::size_t column = 0; column < 3; ++column) {
    const int at = columns.index[column];
    if (at < 0) continue;
    const std::string_view field = fields[static_cast<std::size_t>(at)];
    if (!parse_decimal(field, value[column])) return error_at(line, refused_decimal(field));
  }
  if (value[T] < 0.0) return error_at(line, "the time " + number_text(value[T]) + " is below 0");
  if (value[X] < 0.0) return error_at(line, "the position " + number_text(value[X]) + " is below 0");
  if (!layout.semi_infinite && value[X] > layout.length) {
    return error_at(line, "the position " + number_text(value[X]) + " lies beyond the outlet at " +
                              number_text(layout.length));
  }
  if (out.t.size() == MAX_OBSERVATIONS) {
    return error_at(line, "more than " + std::to_string(MAX_OBSERVATIONS) + " observations, more than a fit can take");
  }
  out.t.push_back(value[T]);
  out.x.push_back(value[X]);
  out.c.push_back(value[C]);
  out.line.push_back(line);
  return {};
}

// The columns of headerless data, known from the first row's count of fields.
DataError columns_of_first_row(std::size_t count, int line, Columns& columns) {
  if (count == 3) {
    columns = {3, {0, 1, 2}};
  } else if (count == 2) {
    columns = {2, {0, -1, 1}};
  } else {
    return error_at(line, field_count(count) + " fields; the data has the columns t, x, c or t, c");
  }
  return {};
}

// A UTF-8 byte-order mark, which some spreadsheets write ahead of the first header.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

DataError read_all(std::string_view text, const DataLayout& layout, Observations& out) {
  std::size_t pos = text.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0;
  std::string_view line;
  int number = 0;
  Columns columns;
  std::vector<std::string_view> fields;
  std::string problem;
  while (next_line(text, pos, true, line)) {
    ++number;
    line = line.substr(0, line.find('#'));
    if (!split_fields(line, fields, problem)) return error_at(number, problem);
    if (fields.empty()) continue;
    if (columns.count == 0) {
      const bool header = is_header(fields);
      const DataError e = header ? read_header(fields, number, columns)
                                 : columns_of_first_row(fields.size(), number, columns);
      if (e.failed) return e;
      out.has_positions = columns.index[X] >= 0;
      if (!out.has_positions && !layout.two_column_x) {
        return error_at(number, "the data has no column x and no position was given for it (--x)");
      }
      if (header) continue;
    }
    if (const DataError e = read_row(fields, number, columns, layout, out); e.failed) return e;
  }
  if (out.t.empty()) return error_at(0, "no observations");
  return {};
}

}  // namespace

DataError read_observations(std::string_view text, const DataLayout& layout, Observations& out) {
  out = Observations{};
  const DataError e = read_all(text, layout, out);
  if (e.failed) out = Observations{};
  return e;
}

std::vector<double> distinct_positions(const Observations& o) {
  std::vector<double> positions = o.x;
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

}  // namespace ade1d
