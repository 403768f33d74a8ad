/*
 * Turns one run into the two caption lines and the list of warnings that go with its figure.
 * run_caption picks the source of the values: the parameters, formatted here from floats, or the
 * report's fields, taken over as text. Both paths fill a CaptionValues and meet in caption_lines,
 * so the layout is the same either way. Warnings about the scheme need the parameters; those about
 * the output do not.
 */
#include "plot/run_caption.h"

#include <cmath>
#include <cstdio>

#include "io/channel_text.h"
#include "plot/scheme_numbers.h"
#include "plot/shortest_decimal.h"

namespace ade1d {

namespace {

// The blanks on either side are ordinary ones, so a long caption can wrap at a dot but not between
// a name and its value.
constexpr const char* SEPARATOR = " \u00b7 ";
constexpr const char* NO_BREAK = "\u00a0";
constexpr const char* NO_BREAK_EQUALS = "\u00a0=\u00a0";

// A number formed from the run's values, to six digits as the table gives it.
std::string number_text(float v) {
  if (!std::isfinite(v)) return shortest_decimal(v);  // as ade1d writes it: Inf without dispersion
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", double{v});
  return text;
}

std::string report_value(const RunOutput& out, int line) {
  return std::string(trim_blanks(out.report_fields[static_cast<std::size_t>(line)]));
}

// 2 -> "2nd", 3 -> "3rd", 4 -> "4th", 11 -> "11th", 22 -> "22nd".
std::string ordinal(int32_t n) {
  // The last two digits settle 11 to 13 first: 111 gives tens 11 and "111th", while 121 gives tens
  // 21, ones 1 and "121st".
  const int32_t tens = n % 100, ones = n % 10;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) suffix = ones == 1 ? "st" : ones == 2 ? "nd" : ones == 3 ? "rd" : "th";
  return std::to_string(n) + suffix;
}

std::string grid_text(const RunOutput& out) {
  std::string s = std::to_string(out.ir) + " grid points";
  if (out.print_stride > 1) s += " (every " + ordinal(out.print_stride) + " printed)";
  return s;
}

// "dt = 0.005", "grid Peclet number 2": a name and its value, joined by no-break spaces
// so that the caption never wraps between them.
std::string named(const std::string& name, const std::string& value, const char* between = NO_BREAK_EQUALS) {
  return name + between + value;
}

// The caption's two lines: what the run is, then its dimensionless numbers.
struct CaptionValues {
  // Kept as text, because the report's values arrive as text and are shown with the digits they
  // were printed with.
  std::string lead, dx, dt, v, d, k;
  std::vector<std::pair<std::string, std::string>> numbers;
};

std::vector<std::string> caption_lines(const RunOutput& out, const CaptionValues& c) {
  std::string numbers;
  for (const auto& [name, value] : c.numbers) {
    numbers += (numbers.empty() ? "" : SEPARATOR) + named(name, value, NO_BREAK);
  }
  return {c.lead + SEPARATOR + grid_text(out) + ", " + named("dx", c.dx) + SEPARATOR + named("dt", c.dt) + SEPARATOR +
              named("v", c.v) + ", " + named("D", c.d) + ", " + named("k", c.k),
          numbers};
}

std::vector<std::string> with_parameters(const RunOutput& out, const ProblemParameters& p) {
  const SchemeNumbers n = scheme_numbers(p);
  // The braces fill CaptionValues by position, so the order here must follow its declaration:
  // lead, dx, dt, v, d, k, numbers.
  return caption_lines(out, {scheme_name(p), shortest_decimal(p.dx), shortest_decimal(p.dt),
                             shortest_decimal(p.velocity), shortest_decimal(p.dispersion),
                             shortest_decimal(p.reaction_rate),
                             {{"grid Peclet number", number_text(n.peclet)},
                              {"Courant number", number_text(n.courant)},
                              {"dispersion number", number_text(n.dispersion)}}});
}

std::vector<std::string> from_report(const RunOutput& out) {
  const auto value = [&](int line) { return report_value(out, line); };
  constexpr const char* FROM_REPORT =
      "values as the output's report prints them (--params RUN.in gives the scheme and exact times)";
  return caption_lines(out, {FROM_REPORT, value(REPORT_DX_LINE), value(REPORT_DT_LINE), value(REPORT_VELOCITY_LINE),
                             value(REPORT_DISPERSION_LINE), value(REPORT_RATE_LINE),
                             {{"grid Peclet number", value(REPORT_PECLET_LINE)}}});
}

}  // namespace

std::string partial_output_warning(const RunOutput& out, const Comparison& c) {
  // There must be at least one block: with none, the unsigned subtraction wraps round and last
  // indexes far past the end.
  const std::size_t last = out.blocks.size() - 1;
  std::string s = "the output ends without \"Stopping for final time\" (the run stopped, or is still running): "
                  "shown up to its last complete block, t = " + time_text(c, last);
  // A step count of zero or below is not shown, which leaves the time alone to name the block.
  if (c.steps[last] > 0) s += " (" + steps_text(c.steps[last]) + ")";
  return s;
}

RunCaption run_caption(const RunOutput& out, const ProblemParameters* p, const Comparison& c) {
  RunCaption caption;
  caption.lines = p ? with_parameters(out, *p) : from_report(out);
  if (p) caption.warnings = scheme_warnings(*p);
  if (out.gcn_message) caption.warnings.push_back("ade1d: the GCN parameter must be between 0 and 1");
  if (!out.complete) caption.warnings.push_back(partial_output_warning(out, c));
  return caption;
}

}  // namespace ade1d
