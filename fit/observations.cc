/*
 * Turns text of measurements into parallel vectors, one entry per row, and joins several such sets
 * for one fit. Reading goes line by line: the comment is cut, the first line with content fixes
 * the separator, the first row fixes the columns by its names or its count of fields, and each
 * data row is parsed and checked before anything of it is stored. Fields are views into the
 * caller's text, so that text must stay alive during the reading. Errors pass upward with their
 * line number, and the public reader empties its output on failure. The vectors t, x, c and line
 * keep equal lengths, while sd has that length or is empty.
 */
#include "fit/observations.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "cli/strict_number.h"
#include "io/channel_text.h"

namespace ade1d {

namespace {

// These values index the letters below, the column layout, the parsed values of a row and the unit
// slots, so all of those must keep this order.
enum Column { T = 0, X = 1, C = 2, SD = 3 };
constexpr std::size_t COLUMNS = 4;
constexpr std::array<const char*, COLUMNS> COLUMN_LETTER = {"t", "x", "c", "sd"};

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

Diagnostic error_at(int line, std::string message) { return {{}, line, std::move(message)}; }

// A line is split into no more fields than this, the last holding the rest: a line of
// millions of fields costs no more than one of 17. A header with a unit after each of its
// four names, in blank-separated text, has 8.
constexpr std::size_t MAX_SPLIT = 16;

// "2", or for a line cut at its first field too many, "more than 16".
std::string field_count(std::size_t n) {
  // Splitting stops at 17 fields, so a count above 16 means "at least 17" and is not reported as
  // exact.
  return n > MAX_SPLIT ? "more than " + std::to_string(MAX_SPLIT) : std::to_string(n);
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// How the fields of the file are separated, decided by its first line of data or header.
enum class Separator { undecided, semicolon, comma_or_blanks };

// A comma with a digit on either side, as in "0,01".
bool has_digit_comma(std::string_view line) {
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    if (line[i] == ',' && is_digit(line[i - 1]) && is_digit(line[i + 1])) return true;
  }
  return false;
}

// The fields between separators, each trimmed; false and a message for an empty one.
bool split_at(std::string_view line, char separator, std::vector<std::string_view>& fields, std::string& problem) {
  // The caller must pass an empty fields vector, since its size decides when the splitting stops.
  const std::string name = separator == ',' ? "a comma" : "a \";\"";
  std::size_t start = 0;
  while (fields.size() <= MAX_SPLIT) {
    // The seventeenth field takes the rest of the line, separators included, which ends the loop.
    // Otherwise the min turns "not found" into the end of the line.
    const std::size_t end = fields.size() == MAX_SPLIT ? line.size() : std::min(line.find(separator, start), line.size());
    const std::string_view field = trimmed(line.substr(start, end - start));
    if (field.empty()) {
      // Cutting two characters drops the article: "a comma" becomes "comma". The line "1,2," ends
      // here, since the field that starts at its end is empty.
      problem = end < line.size() ? "an empty field before " + name : "an empty field after the last " + name.substr(2);
      if (separator == ';' && end == line.size()) problem = "an empty field after the last \";\"";
      return false;
    }
    fields.push_back(field);
    if (end == line.size()) break;
    start = end + 1;
  }
  return true;
}

// Splits a line (its comment removed) into fields; false and a message when it cannot be.
bool split_fields(std::string_view line, Separator separator, std::vector<std::string_view>& fields,
                  std::string& problem) {
  fields.clear();
  line = trimmed(line);
  if (line.empty()) return true;
  if (separator == Separator::semicolon) return split_at(line, ';', fields, problem);
  if (line.find(',') != std::string_view::npos) {
    if (!split_at(line, ',', fields, problem)) return false;
    // Blanks inside a comma-separated field are normal in a header such as "time [h],conc [mg/L]",
    // so they are refused only together with a comma between digits. "1<TAB>0,01" would otherwise
    // split into "1<TAB>0" and "01".
    const bool blank_inside = std::any_of(fields.begin(), fields.end(), [](std::string_view f) {
      return std::any_of(f.begin(), f.end(), is_blank);
    });
    if (blank_inside && has_digit_comma(line)) {
      problem = "blanks and commas both separate fields here: is a comma between digits a decimal comma? "
                "Write a decimal point, or separate the fields by \";\", which allows decimal commas";
      return false;
    }
    return true;
  }
  // The line is already trimmed and each run of blanks is skipped whole, so a field starts on a
  // non-blank and is never empty.
  std::size_t i = 0;
  while (i < line.size() && fields.size() <= MAX_SPLIT) {
    const std::size_t start = i;
    // The seventeenth field swallows the rest, which keeps the work small on very long lines.
    if (fields.size() == MAX_SPLIT) i = line.size();
    while (i < line.size() && !is_blank(line[i])) ++i;
    fields.push_back(line.substr(start, i - start));
    while (i < line.size() && is_blank(line[i])) ++i;
  }
  return true;
}

// A number of a field; in a ";"-separated file a single comma is its decimal point.
bool read_number(std::string_view field, Separator separator, double& value, std::string& problem) {
  // A field that also holds a point, or more than one comma, is not rewritten but parsed as it
  // stands, so "1,234.5" is not taken for a decimal comma.
  if (separator == Separator::semicolon && std::count(field.begin(), field.end(), ',') == 1 &&
      field.find('.') == std::string_view::npos) {
    std::string pointed(field);
    pointed[pointed.find(',')] = '.';
    if (parse_decimal(pointed, value)) return true;
    // A range error is reported for the number with its point; other errors quote the field as the
    // user wrote it. The choice rests on the words "out of the range" in the parser's message, so
    // changing them there changes the text shown here.
    const std::string reason = refused_decimal(pointed);
    problem = reason.find("out of the range") != std::string::npos ? reason : refused_decimal(field);
    return false;
  }
  if (parse_decimal(field, value)) return true;
  problem = refused_decimal(field);
  return false;
}

// The names a header may give each column, in lower case.
int column_named(std::string_view name) {
  // Only ASCII letters are lowered, so the result doesn't depend on the locale.
  std::string lower(name);
  for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  // The array size must equal the number of entries: a larger one would leave null names for the
  // comparison below.
  static constexpr std::array<std::pair<const char*, int>, 15> NAMES = {{
      {"t", T}, {"time", T}, {"x", X}, {"z", X}, {"depth", X}, {"position", X}, {"distance", X},
      {"c", C}, {"conc", C}, {"concentration", C}, {"c/c0", C},
      {"sd", SD}, {"sigma", SD}, {"std", SD}, {"stdev", SD},
  }};
  for (const auto& [known, column] : NAMES) {
    if (lower == known) return column;
  }
  return -1;
}

// A header field taken apart: "time [h]" is the name "time" and the unit "h".
struct HeaderName {
  std::string_view name;
  std::string_view unit;
};

// Takes the unit from brackets first and from an underscore second; with neither, the whole field
// is the name. The results are views into the field.
HeaderName name_and_unit(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = trimmed(field.substr(1, field.size() - 2));
  for (const auto& [open, close] : {std::pair{'[', ']'}, {'(', ')'}}) {
    // The last opening bracket counts, and it may not be the first character, so a lone "[h]" is
    // not a unit without a name. In "conc[mg/L]" the bracket is at 4 of 10 characters, which
    // leaves 10 - 4 - 2 = 4 for "mg/L".
    const std::size_t at = field.rfind(open);
    if (!field.empty() && field.back() == close && at != std::string_view::npos && at > 0) {
      return {trimmed(field.substr(0, at)), trimmed(field.substr(at + 1, field.size() - at - 2))};
    }
  }
  // The part before the underscore must be a known name: "t_h" is split, while "my_time" stays
  // whole and is later refused under its full name.
  const std::size_t underscore = field.find('_');
  if (underscore != std::string_view::npos && underscore + 1 < field.size() &&
      column_named(field.substr(0, underscore)) >= 0) {
    return {field.substr(0, underscore), field.substr(underscore + 1)};
  }
  return {field, {}};
}

// Blank-separated headers split a unit from its name: "time", "[h]" become "time [h]"
// again, and "conc[mg", "L-1]" become "conc[mg L-1]".
std::vector<std::string_view> units_rejoined(const std::vector<std::string_view>& fields) {
  std::vector<std::string_view> joined;
  // Gives the closing bracket that the field still lacks, or '\0' when it opens none or closes it
  // itself.
  const auto close_of = [](std::string_view f) {
    const std::size_t open = f.find_first_of("[(");
    if (open == std::string_view::npos) return '\0';
    const char close = f[open] == '[' ? ']' : ')';
    return f.find(close, open) == std::string_view::npos ? close : '\0';  // its unit goes on
  };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const bool unit_alone = (fields[i].front() == '[' || fields[i].front() == '(') && !joined.empty();
    const char close = close_of(fields[i]);
    // For "conc", "[mg", "L-1]" the second field lacks "]", so last moves on to the third. If no
    // field closes the bracket, the rest of the header is taken.
    std::size_t last = i;
    while (close != '\0' && last + 1 < fields.size() && fields[last].find(close) == std::string_view::npos) ++last;
    // The joined field is one view from the first character to the last, with the blanks between
    // them. This needs all fields to be views into the same line; copies in separate strings would
    // break the pointer arithmetic.
    const char* begin = unit_alone ? joined.back().data() : fields[i].data();
    const char* end = fields[last].data() + fields[last].size();
    const std::string_view field(begin, static_cast<std::size_t>(end - begin));
    if (unit_alone) joined.back() = field;
    else joined.push_back(field);
    // The fields absorbed into this one must not be visited again.
    i = last;
  }
  return joined;
}

// The layout of the columns: where each of t, x, c, sd stands (-1: absent).
struct Columns {
  std::size_t count = 0;
  std::array<int, COLUMNS> index = {-1, -1, -1, -1};
};

// A single readable number makes the row data. "0.5, abc" is therefore not a header, and its
// second field is reported as a bad number instead of an unknown column.
bool is_header(const std::vector<std::string_view>& fields, Separator separator) {
  double ignored = 0.0;
  std::string problem;
  return std::none_of(fields.begin(), fields.end(),
                      [&](std::string_view f) { return read_number(f, separator, ignored, problem); });
}

// The unit a header gives a column into the data's units.
Diagnostic take_unit(int column, std::string_view name, std::string_view unit, int line, Observations& out) {
  std::string given(unit);
  std::string lower(name);
  for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  // This name states its own unit, but a unit written after it takes precedence.
  if (given.empty() && lower == "c/c0") given = "C/C0";
  if (given.empty()) return {};
  if (!valid_unit(given)) {
    return error_at(line, "the header gives " + std::string(COLUMN_LETTER[static_cast<std::size_t>(column)]) +
                              " the unit " + quoted_text(given) +
                              "; a unit is up to 16 letters, digits, blanks, ^ / % . * - +, µ or °");
  }
  // c and sd share one slot: whichever comes first in the header fills it and the other must
  // agree. Since a repeated column is refused before this call and the units start empty, only
  // these two can conflict.
  std::string* into[] = {&out.units.time, &out.units.length, &out.units.concentration, &out.units.concentration};
  std::string& slot = *into[column];
  if (!slot.empty() && slot != given) {
    return error_at(line, "the header gives the concentration the unit " + quoted_text(slot) + " and sd the unit " +
                              quoted_text(given) + "; sd is in the unit of c");
  }
  slot = given;
  return {};
}

Diagnostic read_header(const std::vector<std::string_view>& split, int line, Columns& columns, Observations& out) {
  // Units are rejoined before the fields are counted, so "time [h] conc [mg/L]" counts as two
  // columns and not four.
  const std::vector<std::string_view> fields = units_rejoined(split);
  if (fields.size() < 2 || fields.size() > COLUMNS) {
    return error_at(line, "the header names " + field_count(fields.size()) +
                              " columns; it names t and c, perhaps x, perhaps sd");
  }
  columns.count = fields.size();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const HeaderName h = name_and_unit(fields[i]);
    const int column = column_named(h.name);
    if (column < 0) {
      return error_at(line, "the header names a column " + quoted_text(h.name) +
                                "; the columns are t, x, c and sd (time, depth, conc, ...: see the manual)");
    }
    if (columns.index[static_cast<std::size_t>(column)] >= 0) {
      return error_at(line, "the header names the column " + std::string(COLUMN_LETTER[static_cast<std::size_t>(column)]) +
                                " twice (as " + quoted_text(h.name) + ")");
    }
    // Recorded as the field's place in the row, so the data rows may have their columns in the
    // header's order.
    columns.index[static_cast<std::size_t>(column)] = static_cast<int>(i);
    if (const Diagnostic e = take_unit(column, h.name, h.unit, line, out); failed(e)) return e;
  }
  if (columns.index[T] < 0 || columns.index[C] < 0) {
    return error_at(line, "the header names no column t or no column c");
  }
  return {};
}

// The shortest decimal that reads back as v: 30.000001 stays apart from 30.
std::string number_text(double v) {
  // The shortest form of a double takes at most 24 characters, so the conversion always fits and
  // its error code is not needed.
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

}  // namespace

// Returns the first reason that applies, in the order time, position, standard deviation, count.
// The numbers must be finite, since a NaN time or position would pass the comparisons.
std::string row_refusal(double t, double x, bool weighted, double sd, const DataLayout& layout, std::size_t rows_before) {
  if (t < 0.0) return "the time " + number_text(t) + " is below 0";
  if (x < 0.0) return "the position " + number_text(x) + " is below 0";
  // A position exactly at the outlet is accepted.
  if (!layout.semi_infinite && x > layout.length) {
    return "the position " + number_text(x) + " lies beyond the outlet at " + number_text(layout.length);
  }
  // Written as a negated range so that a NaN is refused too.
  if (weighted && !(sd >= MIN_SD && sd <= MAX_SD)) {
    return "the standard deviation " + number_text(sd) + " is not within 1e-100 to 1e100: each observation's weight is 1/sd";
  }
  // rows_before excludes the row being tested: the row after 10000 accepted ones is the first
  // refused. Equality is enough because the reader adds rows one at a time from none.
  if (rows_before == MAX_OBSERVATIONS) {
    return "more than " + std::to_string(MAX_OBSERVATIONS) + " observations, more than a fit can take";
  }
  return "";
}

namespace {

// Reads one data row into out, checked against the layout.
Diagnostic read_row(const std::vector<std::string_view>& fields, int line, const Columns& columns, Separator separator,
                   const DataLayout& layout, Observations& out) {
  // This check must precede the lookups below: the column indexes are valid only for a row with
  // the expected number of fields.
  if (fields.size() != columns.count) {
    return error_at(line, field_count(fields.size()) + " fields where the data has " +
                              std::to_string(columns.count) + " columns");
  }
  // Columns absent from the file keep these values. Without a column x every row gets the layout's
  // position, which the caller has already checked to be present.
  std::array<double, COLUMNS> value = {0.0, layout.two_column_x.value_or(0.0), 0.0, 1.0};
  for (std::size_t column = 0; column < COLUMNS; ++column) {
    const int at = columns.index[column];
    if (at < 0) continue;
    std::string problem;
    if (!read_number(fields[static_cast<std::size_t>(at)], separator, value[column], problem)) {
      return error_at(line, problem);
    }
  }
  const bool weighted = columns.index[SD] >= 0;
  // The position taken from the layout passes the same checks as one read from the file.
  if (const std::string e = row_refusal(value[T], value[X], weighted, value[SD], layout, out.t.size()); !e.empty()) {
    return error_at(line, e);
  }
  // Nothing is stored until the whole row has passed, so the vectors cannot get out of step.
  out.t.push_back(value[T]);
  out.x.push_back(value[X]);
  out.c.push_back(value[C]);
  if (weighted) out.sd.push_back(value[SD]);
  out.line.push_back(line);
  return {};
}

// The columns of headerless data, known from the first row's count of fields.
Diagnostic columns_of_first_row(std::size_t count, int line, Columns& columns) {
  // Each list gives the places of t, x, c and sd: for "0.5 0.25" t is field 0, c is field 1, and x
  // and sd are absent.
  if (count == 3) {
    columns = {3, {0, 1, 2, -1}};
  } else if (count == 2) {
    columns = {2, {0, -1, 1, -1}};
  } else {
    return error_at(line, field_count(count) +
                              " fields; the data has the columns t, x, c or t, c (a column sd needs a header)");
  }
  return {};
}

// A UTF-8 byte-order mark, which some spreadsheets write ahead of the first header.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

}  // namespace

std::string no_position(const DataLayout& layout) {
  return std::string("the data has no column x and no position was given for it: give --x X") +
         (layout.semi_infinite ? "" : ", or --length L for data at the outlet");
}

namespace {

Diagnostic read_all(std::string_view text, const DataLayout& layout, Observations& out) {
  // Left in place, the mark would become part of the first field, and "t" would not be recognised.
  std::size_t pos = text.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0;
  std::string_view line;
  int number = 0;
  Columns columns;
  Separator separator = Separator::undecided;
  std::vector<std::string_view> fields;
  std::string problem;
  while (next_line(text, pos, true, line)) {
    // Blank and comment lines are counted too, so that the numbers in messages match the user's
    // file.
    ++number;
    // The comment goes before the separator is chosen, so a ";" inside a comment has no influence.
    // Without a "#" the whole line is kept.
    line = line.substr(0, line.find('#'));
    if (separator == Separator::undecided && !trimmed(line).empty()) {
      separator = line.find(';') != std::string_view::npos ? Separator::semicolon : Separator::comma_or_blanks;
    }
    if (!split_fields(line, separator, fields, problem)) return error_at(number, problem);
    if (fields.empty()) continue;
    // A count of 0 means that no row has been seen yet; both ways of finding the columns set it to
    // at least 2 when they succeed.
    if (columns.count == 0) {
      const bool header = is_header(fields, separator);
      const Diagnostic e = header ? read_header(fields, number, columns, out)
                                 : columns_of_first_row(fields.size(), number, columns);
      if (failed(e)) return e;
      out.has_positions = columns.index[X] >= 0;
      if (!out.has_positions && !layout.two_column_x) return error_at(number, no_position(layout));
      // A header ends here, but a first row without one goes on to be read as data; otherwise the
      // first measurement would be lost.
      if (header) continue;
    }
    if (const Diagnostic e = read_row(fields, number, columns, separator, layout, out); failed(e)) return e;
  }
  // Also reached by a file with nothing but a header.
  if (out.t.empty()) return error_at(0, "no observations");
  return {};
}

// Whether the bytes from i begin a character a unit may hold; its length in n.
bool unit_character(std::string_view u, std::size_t i, std::size_t& n) {
  const char ch = u[i];
  n = 1;
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || is_digit(ch)) return true;
  if (std::string_view("^/%.*-+ ").find(ch) != std::string_view::npos) return true;
  n = 2;
  // Near the end of the text substr may give a single byte, which matches none of the two-byte
  // characters, so a cut character is refused.
  const std::string_view two = u.substr(i, 2);
  return two == "\xC2\xB5" || two == "\xCE\xBC" || two == "\xC2\xB0";  // micro, mu, degree
}

}  // namespace

Diagnostic read_observations(std::string_view text, const DataLayout& layout, Observations& out) {
  // Units or rows left from an earlier call would otherwise mix with the new ones.
  out = Observations{};
  const Diagnostic e = read_all(text, layout, out);
  // The rows read before the failing line are dropped, so no partial data reaches a fit.
  if (failed(e)) out = Observations{};
  return e;
}

bool valid_unit(std::string_view unit) {
  // The emptiness test must come first, since front and back need at least one character.
  if (unit.empty() || unit.size() > 16 || unit.front() == ' ' || unit.back() == ' ') return false;
  // n is set to 1 or 2 by each call, so the loop steps over whole characters and always advances.
  for (std::size_t i = 0, n = 0; i < unit.size(); i += n) {
    if (!unit_character(unit, i, n)) return false;
  }
  return true;
}

std::string in_data_units(std::string_view letters, const DataUnits& units) {
  std::string s;
  // Only the given letters are examined, not the text put in for them. With the units C/C0 and cm,
  // "C*L" becomes "C/C0*cm", and the C inside "C/C0" is not replaced again.
  for (const char ch : letters) {
    const std::string* unit = ch == 'L' ? &units.length : ch == 'T' ? &units.time : ch == 'C' ? &units.concentration
                                                                                           : nullptr;
    if (unit != nullptr && !unit->empty()) s += *unit;
    else s += ch;
  }
  return s;
}

std::string append_observations(Observations& all, const Observations& more) {
  // The first file joined to an empty set decides whether the fit is weighted.
  if (!all.t.empty() && all.sd.empty() != more.sd.empty()) {
    return "a column sd in one file and not in another: a weighted fit needs the standard deviation of every "
           "observation";
  }
  if (all.t.size() + more.t.size() > MAX_OBSERVATIONS) {
    return "more than " + std::to_string(MAX_OBSERVATIONS) + " observations together, more than a fit can take";
  }
  // The units are merged in a copy and the rows are added after the last possible refusal. A
  // conflict in the third unit thus leaves the first two unchanged in all.
  DataUnits units = all.units;
  const std::array<std::pair<std::string*, const std::string*>, 3> pairs = {
      {{&units.length, &more.units.length}, {&units.time, &more.units.time},
       {&units.concentration, &more.units.concentration}}};
  for (const auto& [mine, theirs] : pairs) {
    // A file that names no unit agrees with any, and a unit named only by a later file is adopted
    // for the whole set.
    if (theirs->empty()) continue;
    if (!mine->empty() && *mine != *theirs) {
      return "the unit " + quoted_text(*theirs) + " differs from " + quoted_text(*mine) + " of the files before";
    }
    *mine = *theirs;
  }
  all.units = units;
  all.has_positions = all.has_positions || more.has_positions;
  // The two arguments must be different objects, since a vector may not insert a range of its own
  // elements. For unweighted data both sd vectors are empty and nothing is added.
  for (auto [to, from] : {std::pair{&all.t, &more.t}, {&all.x, &more.x}, {&all.c, &more.c}, {&all.sd, &more.sd}}) {
    to->insert(to->end(), from->begin(), from->end());
  }
  // The numbers still count within each row's own file, so they may repeat after a join.
  all.line.insert(all.line.end(), more.line.begin(), more.line.end());
  return "";
}

std::vector<double> residual_weights(const Observations& o) {
  // Without a column sd the loop below does nothing and the weights stay 1. With one, an sd of
  // 0.01 gives the weight 100; the reader's range check rules out a division by zero.
  std::vector<double> w(o.t.size(), 1.0);
  for (std::size_t i = 0; i < o.sd.size(); ++i) w[i] = 1.0 / o.sd[i];
  return w;
}

std::vector<double> distinct_positions(const Observations& o) {
  std::vector<double> positions = o.x;
  // unique removes only neighbouring duplicates, so the sort must come first. Positions are
  // compared exactly: 30 and 30.000001 remain two positions.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

}  // namespace ade1d
