#include "plot/output_reader.h"

#include <cmath>
#include <limits>

#include "io/channel_text.h"
#include "io/free_input.h"

// A file record is written exactly as built, its first character included: the report's
// labels and the time record start with one blank, the free-form texts with two.
const std::array<std::string_view, REPORT_LINES> REPORT_LABELS = {
    " Inlet Boundry Concentraion=", " Initial Concentration     =", " Distance Increment (dx)   =",
    " Number of Grid Points (ir)=", " Time Increment (dt)       =", " Finish Time               =",
    " Reaction Rate             =", " Dispersion Coeffecient    =", " Velocity                  =",
    " Print Interval            =", " Plotting Increment        =", " Peclet Number             ="};

const std::array<FieldSpec, REPORT_LINES> REPORT_FIELDS = {{{FieldCode::fixed, 7, 2},
                                                            {FieldCode::fixed, 7, 2},
                                                            {FieldCode::fixed, 7, 3},
                                                            {FieldCode::integer, 7, 0},  // 4X, I3 for 2..100
                                                            {FieldCode::fixed, 7, 4},
                                                            {FieldCode::fixed, 7, 1},
                                                            {FieldCode::fixed, 7, 3},
                                                            {FieldCode::exponent, 12, 5},
                                                            {FieldCode::exponent, 12, 5},
                                                            {FieldCode::fixed, 7, 4},
                                                            {FieldCode::fixed, 7, 4},
                                                            {FieldCode::fixed, 7, 3}}};

namespace {

constexpr std::string_view GCN_MESSAGE = "  The GCN parameter must be between 0 and 1";
constexpr std::array<std::string_view, 4> RESTRICTED_NOTICE = {
    "  +++++++++ RESTRICTED PRINTING ++++++++ ", "  Warning: the grid points (both time and space)",
    "  may not print at even intervals.", "  "};
constexpr std::string_view FINAL_MESSAGE = "  Stopping for final time";
constexpr std::string_view TIME_LABEL = " Time=";
constexpr std::string_view STEPS_LABEL = "      Number of time steps=";  // 5X, then the literal
constexpr std::size_t VALUE_WIDTH = 14;  // 2X, G12.5
constexpr std::size_t VALUES_PER_RECORD = 5;

// The file as lines without their line ends, cut as ade1d itself reads a file.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  std::string_view line;
  while (next_line(text, pos, true, line)) lines.push_back(line);
  return lines;
}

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

struct Cursor {
  const std::vector<std::string_view>& lines;
  std::size_t next = 0;
  bool done() const { return next >= lines.size(); }
  std::string_view peek() const { return lines[next]; }
  int line_number() const { return static_cast<int>(next) + 1; }
};

ReadError fail(const Cursor& c, std::string message) { return {c.line_number(), std::move(message)}; }

ReadError read_report(Cursor& c, RunOutput& out) {
  out.report_line = c.line_number();
  const int ir_line = out.report_line + REPORT_IR_LINE;
  for (int i = 0; i < REPORT_LINES; ++i) {
    if (c.done()) return fail(c, "the parameter report ends early");
    const std::string_view line = c.peek();
    if (line.substr(0, REPORT_LABELS[i].size()) != REPORT_LABELS[i]) {
      return fail(c, "expected the report line \"" + std::string(trim_blanks(REPORT_LABELS[i])) + "\"");
    }
    const std::string_view field = line.substr(REPORT_LABELS[i].size());
    double ignored = 0.0;
    const bool readable = i == REPORT_IR_LINE ? read_integer_field(field, out.ir) : read_real_field(field, ignored);
    if (!readable) return fail(c, "the report value \"" + std::string(field) + "\" is not a number");
    out.report_fields[i] = std::string(field);
    ++c.next;
  }
  if (out.ir < 2 || out.ir > 100) return {ir_line, "the number of grid points is not 2 to 100"};
  return {};
}

// The time record group: three empty records, the time record, one empty record.
ReadError read_time_records(Cursor& c, ProfileBlock& block) {
  for (int i = 0; i < 3; ++i, ++c.next) {
    if (c.done() || !c.peek().empty()) return fail(c, "expected the empty lines before a time record");
  }
  if (c.done()) return fail(c, "expected a time record");
  const std::string_view line = c.peek();
  block.line = c.line_number();
  // " Time=" G10.3 5X " Number of time steps=" I6: 6 + 10 + 27 + 6 characters.
  const std::size_t steps_at = TIME_LABEL.size() + 10;
  if (line.size() != steps_at + STEPS_LABEL.size() + 6 || line.substr(0, TIME_LABEL.size()) != TIME_LABEL ||
      line.substr(steps_at, STEPS_LABEL.size()) != STEPS_LABEL) {
    return fail(c, "expected a time record \" Time= ... Number of time steps= ...\"");
  }
  const std::string_view steps = line.substr(steps_at + STEPS_LABEL.size());
  if (!read_real_field(line.substr(TIME_LABEL.size(), 10), block.printed_time) ||
      !std::isfinite(block.printed_time)) {
    return fail(c, "the time in the time record is not a number");
  }
  if (all_asterisks(steps)) {
    block.step_count = -1;
  } else if (!read_integer_field(steps, block.step_count) || block.step_count < 1) {
    return fail(c, "the step count in the time record is not a number");
  }
  ++c.next;
  if (c.done() || !c.peek().empty()) return fail(c, "expected an empty line after the time record");
  ++c.next;
  return {};
}

// Value records of five 2X, G12.5 fields, the last of one to five; they end at the next
// block's empty line or at the final message.
ReadError read_values(Cursor& c, ProfileBlock& block) {
  while (!c.done() && !c.peek().empty() && c.peek() != FINAL_MESSAGE) {
    const std::string_view line = c.peek();
    const std::size_t count = line.size() / VALUE_WIDTH;
    if (line.size() % VALUE_WIDTH != 0 || count > VALUES_PER_RECORD) {
      return fail(c, "expected a record of concentrations, five fields of 14 characters");
    }
    if (!block.values.empty() && block.values.size() % VALUES_PER_RECORD != 0) {
      return fail(c, "a record of concentrations follows a short one");
    }
    for (std::size_t k = 0; k < count; ++k) {
      const std::string_view field = line.substr(k * VALUE_WIDTH, VALUE_WIDTH);
      double value = 0.0;
      if (field.substr(0, 2) != "  " || !read_real_field(field.substr(2), value)) {
        return fail(c, "the concentration \"" + std::string(trim_blanks(field)) + "\" is not a number");
      }
      block.values.push_back(value);
    }
    ++c.next;
  }
  if (block.values.empty()) return fail(c, "a profile block without concentrations");
  return {};
}

}  // namespace

int32_t stride_for_count(int32_t ir, int32_t count) {
  for (int32_t s = 1; s <= ir; ++s) {
    if ((ir + s - 1) / s == count) return s;
  }
  return 0;
}

ReadError read_run_output(std::string_view text, RunOutput& out) {
  const std::vector<std::string_view> lines = split_lines(text);
  Cursor c{lines};
  if (!c.done() && c.peek() == GCN_MESSAGE) {
    out.gcn_message = true;
    ++c.next;
  }
  if (!c.done() && c.peek() == RESTRICTED_NOTICE[0]) {
    for (const std::string_view notice : RESTRICTED_NOTICE) {
      if (c.done() || c.peek() != notice) return fail(c, "the restricted-printing notice is damaged");
      ++c.next;
    }
    out.restricted = true;
  }
  if (ReadError e = read_report(c, out); e.line != 0) return e;

  while (!c.done() && c.peek() != FINAL_MESSAGE) {
    ProfileBlock block;
    if (ReadError e = read_time_records(c, block); e.line != 0) return e;
    if (ReadError e = read_values(c, block); e.line != 0) return e;
    if (!out.blocks.empty() && block.values.size() != out.blocks.front().values.size()) {
      return {block.line, "this block holds " + std::to_string(block.values.size()) + " concentrations, the first " +
                              std::to_string(out.blocks.front().values.size())};
    }
    if (!out.blocks.empty() && block.step_count != -1 && block.step_count <= out.blocks.back().step_count) {
      return {block.line, "the step count does not increase"};
    }
    out.blocks.push_back(std::move(block));
  }
  if (c.done()) return fail(c, "the file ends without \"Stopping for final time\"");
  if (out.blocks.empty()) return fail(c, "no profile block before \"Stopping for final time\"");
  ++c.next;
  if (!c.done()) return fail(c, "text after \"Stopping for final time\"");

  const auto count = static_cast<int32_t>(out.blocks.front().values.size());
  out.print_stride = stride_for_count(out.ir, count);
  if (out.print_stride == 0) {
    return {out.blocks.front().line, std::to_string(count) + " concentrations cannot be a profile of " +
                                         std::to_string(out.ir) + " grid points"};
  }
  for (int32_t k = 0; k < count; ++k) out.points.push_back(1 + k * out.print_stride);
  return {};
}
