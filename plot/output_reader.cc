#include "plot/output_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "io/channel_text.h"
#include "io/free_input.h"
#include "io/record_format.h"
#include "output/profile_records.h"
#include "plot/line_source.h"
#include "problem/derived.h"

namespace ade1d {

namespace {

// A file record is written exactly as built, its first character included: the report's
// labels and the time record start with one blank, the free-form texts with two.
const std::string GCN_RECORD = free_text_record(GCN_MESSAGE);
const std::array<std::string, 4> RESTRICTED_RECORDS = {
    free_text_record(RESTRICTED_NOTICE[0]), free_text_record(RESTRICTED_NOTICE[1]),
    free_text_record(RESTRICTED_NOTICE[2]), free_text_record(RESTRICTED_NOTICE[3])};
const std::string FINAL_RECORD = free_text_record(FINAL_MESSAGE);
const std::string STEPS_TEXT =
    std::string(static_cast<std::size_t>(BLANKS_BEFORE_STEPS), ' ') + std::string(STEPS_LABEL);
constexpr auto VALUE_WIDTH = static_cast<std::size_t>(BLANKS_BEFORE_VALUE + VALUE_FIELD.width);

bool all_asterisks(std::string_view s) { return !s.empty() && s.find_first_not_of('*') == std::string_view::npos; }

// A field that holds a number, or that ade1d writes for a value it cannot show: NaN, an
// infinity, or a field too narrow for the value. Anything else was not written by ade1d.
bool read_real_field(std::string_view field, double& value) {
  const std::string_view text = trim_blanks(field);
  if (text == "NaN" || text == "Inf" || text == "-Inf" || all_asterisks(text)) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (text.empty() || text.find(' ') != std::string_view::npos) return false;
  const FreeValue v = parse_free_real(text);
  if (v.outcome != FreeValue::Outcome::value) return false;
  value = v.real;
  return true;
}


bool read_integer_field(std::string_view field, int32_t& value) {
  const std::string_view text = trim_blanks(field);
  if (text.empty() || text.find(' ') != std::string_view::npos) return false;
  const FreeValue v = parse_free_integer(text);
  if (v.outcome != FreeValue::Outcome::value) return false;
  value = v.integer;
  return true;
}

// The lines with one line of lookahead: peek() is the line at line_number(), valid until
// advance(); done() once the data has ended (or could not be read further).
struct Cursor {
  LineSource& source;
  std::string_view current;
  bool has = false;
  bool line_end = true;  // of the current line
  explicit Cursor(LineSource& s) : source(s) { advance(); }
  void advance() {
    has = take_line(source, current);
    line_end = has && source.line_end;
  }
  bool done() const { return !has; }
  std::string_view peek() const { return current; }
  int line_number() const { return has ? source.line_number : source.line_number + 1; }
};

Diagnostic fail(const Cursor& c, std::string message) { return {{}, c.line_number(), std::move(message)}; }

Diagnostic read_report(Cursor& c, RunOutput& out) {
  out.report_line = c.line_number();
  const int ir_line = out.report_line + REPORT_IR_LINE;
  for (int i = 0; i < REPORT_LINES; ++i) {
    if (c.done()) return fail(c, "the parameter report ends early");
    const std::string_view line = c.peek();
    const std::string_view label = REPORT[static_cast<std::size_t>(i)].label;
    if (line.substr(0, label.size()) != label) {
      return fail(c, "expected the report line \"" + std::string(trim_blanks(label)) + "\"");
    }
    const std::string_view field = line.substr(label.size());
    double ignored = 0.0;
    const bool readable = i == REPORT_IR_LINE ? read_integer_field(field, out.ir) : read_real_field(field, ignored);
    if (!readable) return fail(c, "the report value \"" + std::string(field) + "\" is not a number");
    out.report_fields[i] = std::string(field);
    c.advance();
  }
  if (!grid_size_fits(out.ir)) {
    return {{}, ir_line, "the number of grid points is not 2 to " + std::to_string(MAX_GRID_POINTS)};
  }
  return {};
}

// The time record group: three empty records, the time record, one empty record.
Diagnostic read_time_records(Cursor& c, ProfileBlock& block) {
  for (int i = 0; i < EMPTY_RECORDS_BEFORE_TIME; ++i, c.advance()) {
    if (c.done() || !c.peek().empty()) return fail(c, "expected the empty lines before a time record");
  }
  if (c.done()) return fail(c, "expected a time record");
  const std::string_view line = c.peek();
  block.line = c.line_number();
  const std::size_t time_width = static_cast<std::size_t>(TIME_FIELD.width);
  const std::size_t steps_at = TIME_LABEL.size() + time_width;
  if (line.size() != steps_at + STEPS_TEXT.size() + static_cast<std::size_t>(STEPS_FIELD.width) ||
      line.substr(0, TIME_LABEL.size()) != TIME_LABEL || line.substr(steps_at, STEPS_TEXT.size()) != STEPS_TEXT) {
    return fail(c, "expected a time record \" Time= ... Number of time steps= ...\"");
  }
  const std::string_view steps = line.substr(steps_at + STEPS_TEXT.size());
  if (!read_printed_real(line.substr(TIME_LABEL.size(), time_width), block.printed_time)) {
    return fail(c, "the time in the time record is not a number");
  }
  if (all_asterisks(steps)) {
    block.step_count = -1;
  } else if (!read_integer_field(steps, block.step_count) || block.step_count < 1) {
    return fail(c, "the step count in the time record is not a number");
  }
  c.advance();
  for (int i = 0; i < EMPTY_RECORDS_AFTER_TIME; ++i, c.advance()) {
    if (c.done() || !c.peek().empty()) return fail(c, "expected an empty line after the time record");
  }
  return {};
}

// Value records of five 2X, G12.5 fields, the last of one to five; they end at the next
// block's empty line or at the final message.
Diagnostic read_values(Cursor& c, ProfileBlock& block) {
  while (!c.done() && !c.peek().empty() && c.peek() != FINAL_RECORD) {
    const std::string_view line = c.peek();
    const std::size_t count = line.size() / VALUE_WIDTH;
    if (line.size() % VALUE_WIDTH != 0 || count > static_cast<std::size_t>(VALUES_PER_RECORD)) {
      return fail(c, "expected a record of concentrations, five fields of 14 characters");
    }
    if (!block.values.empty() && block.values.size() % static_cast<std::size_t>(VALUES_PER_RECORD) != 0) {
      return fail(c, "a record of concentrations follows a short one");
    }
    for (std::size_t k = 0; k < count; ++k) {
      const std::string_view field = line.substr(k * VALUE_WIDTH, VALUE_WIDTH);
      double value = 0.0;
      const std::string_view gap = field.substr(0, static_cast<std::size_t>(BLANKS_BEFORE_VALUE));
      if (gap.find_first_not_of(' ') != std::string_view::npos ||
          !read_real_field(field.substr(static_cast<std::size_t>(BLANKS_BEFORE_VALUE)), value)) {
        return fail(c, "the concentration \"" + std::string(trim_blanks(field)) + "\" is not a number");
      }
      block.values.push_back(value);
    }
    c.advance();
  }
  if (block.values.empty()) return fail(c, "a profile block without concentrations");
  return {};
}

// How many values a block holds: every print_stride-th point of ir, with the stride the
// run sets for its restricted-printing answer.
std::size_t printed_count(const RunOutput& out) {
  return static_cast<std::size_t>(printed_point_count(out.ir, print_stride_for(out.restricted, out.ir)));
}

// Whether the error only shows that the data ends within a block: the data has ended, or
// the error lies on its last line and that line has no line end (a record cut short).
bool cut_short(Cursor& c, const Diagnostic& e) {
  if (failed(c.source.fault)) return false;
  if (c.done()) return true;
  if (e.line != c.line_number() || c.line_end) return false;
  c.advance();
  return c.done() && !failed(c.source.fault);
}

// A block after the first holds as many values, and a step count above the last printed.
Diagnostic check_sequence(const RunOutput& out, const ProfileBlock& block, int32_t last_step) {
  if (out.blocks.empty()) return {};
  if (block.values.size() != out.blocks.front().values.size()) {
    return {{}, block.line, "this block holds " + std::to_string(block.values.size()) + " concentrations, the first " +
                            std::to_string(out.blocks.front().values.size())};
  }
  if (block.step_count != -1 && block.step_count <= last_step) return {{}, block.line, "the step count does not increase"};
  return {};
}

Diagnostic read_blocks(Cursor& c, RunOutput& out) {
  int32_t last_step = -1;  // the last step count printed
  for (;;) {
    if (c.done()) {
      out.complete = false;
      out.end_line = c.line_number();
      return {};
    }
    if (c.peek() == FINAL_RECORD) {
      c.advance();
      if (!c.done()) return fail(c, "text after \"Stopping for final time\"");
      return {};
    }
    ProfileBlock block;
    const int start = c.line_number();
    bool timed = false;
    Diagnostic e = read_time_records(c, block);
    if (!failed(e)) {
      timed = true;
      e = read_values(c, block);
    }
    // Where the data ends, or its last line is cut short, a block counts when it holds
    // all its values; the records cut are the run's next ones.
    const bool ends = failed(e) ? cut_short(c, e) : c.done();
    const bool whole = timed && block.values.size() == printed_count(out);
    if (ends && !whole) {
      out.complete = false;
      out.end_line = start;
      return {};
    }
    if (!ends && failed(e)) return e;
    if (const Diagnostic order = check_sequence(out, block, last_step); failed(order)) return order;
    if (block.step_count != -1) last_step = block.step_count;
    out.blocks.push_back(std::move(block));
    if (ends) {
      out.complete = false;
      out.end_line = failed(e) ? e.line : c.line_number();  // the record cut short, or the end
      return {};
    }
  }
}

Diagnostic parse_output(Cursor& c, RunOutput& out) {
  if (!c.done() && c.peek() == GCN_RECORD) {
    out.gcn_message = true;
    c.advance();
  }
  if (!c.done() && c.peek() == RESTRICTED_RECORDS[0]) {
    for (const std::string& notice : RESTRICTED_RECORDS) {
      if (c.done() || c.peek() != notice) return fail(c, "the restricted-printing notice is damaged");
      c.advance();
    }
    out.restricted = true;
  }
  if (Diagnostic e = read_report(c, out); failed(e)) return e;
  if (Diagnostic e = read_blocks(c, out); failed(e)) return e;
  if (out.blocks.empty()) {
    return {{}, out.complete ? c.line_number() - 1 : out.end_line,
                out.complete ? "no profile block before \"Stopping for final time\""
                             : "no complete profile block yet (the run stopped, or is still running)"};
  }
  const auto count = static_cast<int32_t>(out.blocks.front().values.size());
  out.print_stride = stride_for_count(out.ir, count);
  if (out.print_stride == 0) {
    return {{}, out.blocks.front().line, std::to_string(count) + " concentrations cannot be a profile of " +
                                         std::to_string(out.ir) + " grid points"};
  }
  for (int32_t k = 0; k < count; ++k) out.points.push_back(1 + k * out.print_stride);
  return {};
}

// A line too long for any record is the reader's own finding, on the line after the last taken.
Diagnostic parse_source(LineSource& source, RunOutput& out) {
  Cursor c(source);
  Diagnostic e = parse_output(c, out);
  if (source.too_long) e = source.fault;
  return e;
}

}  // namespace

bool read_printed_real(std::string_view field, double& value) {
  const std::string_view text = trim_blanks(field);
  if (text == "Inf" || text == "-Inf") {
    value = text[0] == '-' ? -INFINITY : INFINITY;
    return true;
  }
  return read_real_field(field, value);
}

int32_t stride_for_count(int32_t ir, int32_t count) {
  for (int32_t s = 1; s <= ir; ++s) {
    if ((ir + s - 1) / s == count) return s;
  }
  return 0;
}

Diagnostic read_run_output(std::string_view text, RunOutput& out) {
  LineSource source = text_lines(text);
  return parse_source(source, out);
}

Diagnostic read_run_output_file(const std::string& name, RunOutput& out, std::size_t max_size) {
  LineSource source;
  if (const Diagnostic fault = open_file_lines(source, name, max_size); failed(fault)) return fault;
  const Diagnostic e = parse_source(source, out);
  close_input_pieces(source.file);
  if (!source.too_long && failed(source.fault)) return source.fault;
  if (failed(e)) return {name, e.line, "not an output file of ade1d: " + e.message};
  return {};
}

}  // namespace ade1d
