// Fuzzes the reader of ade1d-fit's measured data. The first byte picks the column (its
// length, an outlet or none, a position for two-column data or none), the rest is the file.
// Whatever the text: a refusal names a line of it and leaves no rows; accepted rows obey
// every check (a standard deviation within its bounds, units as the rule allows) and read
// back bit for bit from their own exact rendering, comma-separated and ';'-separated with
// decimal commas; each number the strict decimal reader takes, strtod takes whole to the
// same value; two files joined hold both; and the starting values read off accepted data
// come back without a fault.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/strict_number.h"
#include "fit/observations.h"
#include "fit/start_values.h"

using namespace ade1d;

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fit data fuzz: %s\n", what);
  std::abort();
}

int line_count(std::string_view text) {
  int lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines + 1;
}

// The rows in a file of their own, every number exact: ',' or ';' with decimal commas.
std::string rendering(const Observations& o, bool semicolons) {
  const bool weighted = !o.sd.empty();
  std::string rendered = weighted ? "t,x,c,sd\n" : "t,x,c\n";
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    char row[160];
    std::snprintf(row, sizeof row, "%.17g,%.17g,%.17g", o.t[i], o.x[i], o.c[i]);
    rendered += row;
    if (weighted) {
      std::snprintf(row, sizeof row, ",%.17g", o.sd[i]);
      rendered += row;
    }
    rendered += '\n';
  }
  if (semicolons) {
    for (char& ch : rendered) ch = ch == ',' ? ';' : ch == '.' ? ',' : ch;
  }
  return rendered;
}

void check_rows(const Observations& o, const DataLayout& layout, std::string_view text) {
  require(!o.t.empty() && o.t.size() <= MAX_OBSERVATIONS, "row count");
  require(o.x.size() == o.t.size() && o.c.size() == o.t.size() && o.line.size() == o.t.size(), "columns");
  require(o.sd.empty() || o.sd.size() == o.t.size(), "standard deviations");
  for (const std::string* unit : {&o.units.length, &o.units.time, &o.units.concentration}) {
    require(unit->empty() || valid_unit(*unit), "unit");
  }
  for (std::size_t i = 0; i < o.t.size(); ++i) {
    require(std::isfinite(o.t[i]) && o.t[i] >= 0.0, "time");
    require(std::isfinite(o.x[i]) && o.x[i] >= 0.0 && (layout.semi_infinite || o.x[i] <= layout.length), "position");
    require(std::isfinite(o.c[i]), "concentration");
    require(o.sd.empty() || (o.sd[i] >= MIN_SD && o.sd[i] <= MAX_SD), "standard deviation");
    require(o.line[i] >= 1 && o.line[i] <= line_count(text) && (i == 0 || o.line[i] > o.line[i - 1]), "line");
    require(o.has_positions || o.x[i] == *layout.two_column_x, "two-column position");
  }
  for (const bool semicolons : {false, true}) {
    Observations again;
    require(!failed(read_observations(rendering(o, semicolons), layout, again)), "own rendering refused");
    require(again.t == o.t && again.x == o.x && again.c == o.c && again.sd == o.sd, "own rendering read differently");
  }
  Observations both = o;
  const std::string joined = append_observations(both, o);
  require(joined.empty() ? both.t.size() == 2 * o.t.size() : both.t == o.t, "two files joined");
}

// The strict reader against strtod on the text as one number.
void check_decimal(std::string_view text) {
  double value = 0.0;
  if (text.size() > 64 || !parse_decimal(text, value)) return;
  const std::string copy(text);
  char* end = nullptr;
  const double reference = std::strtod(copy.c_str(), &end);
  require(end == copy.c_str() + copy.size() && reference == value, "parse_decimal disagrees with strtod");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pick = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  DataLayout layout;
  layout.length = pick & 1 ? 30.0 : 1.0;
  layout.semi_infinite = (pick & 2) != 0;
  if (pick & 4) layout.two_column_x = pick & 8 ? 0.5 : layout.length;
  check_decimal(text);

  Observations o;
  const Diagnostic e = read_observations(text, layout, o);
  if (failed(e)) {
    require(!e.message.empty() && e.line >= 0 && e.line <= line_count(text), "refusal");
    require(o.t.empty() && o.x.empty() && o.c.empty() && o.line.empty(), "rows left after a refusal");
    return 0;
  }
  check_rows(o, layout, text);
  FitSetup s;
  s.model = {layout.length, layout.semi_infinite, true};
  s.fitted = {true, true, true, true, true, true};
  const ModelParameters start = starting_values(o, s);
  (void)start;
  return 0;
}
