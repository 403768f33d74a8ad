#include "plot/run_caption.h"

#include <cmath>
#include <cstdio>

#include "io/channel_text.h"
#include "plot/decimal_text.h"
#include "plot/scheme_numbers.h"

namespace {

constexpr const char* SEPARATOR = " \u00b7 ";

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

std::vector<std::string> with_parameters(const RunOutput& out, const ProblemParameters& p) {
  const SchemeNumbers n = scheme_numbers(p);
  return {scheme_name(p) + SEPARATOR + grid_text(out) + ", dx = " + shortest_decimal(p.dx) + SEPARATOR +
              "dt = " + shortest_decimal(p.dt) + SEPARATOR + "v = " + shortest_decimal(p.velocity) +
              ", D = " + shortest_decimal(p.dispersion) + ", k = " + shortest_decimal(p.reaction_rate),
          "grid Peclet number " + number_text(n.peclet) + SEPARATOR + "Courant number " + number_text(n.courant) +
              SEPARATOR + "dispersion number " + number_text(n.dispersion)};
}

std::vector<std::string> from_report(const RunOutput& out) {
  return {"as the output's report prints them (--params RUN.in gives the scheme and exact times): " +
              grid_text(out) + ", dx = " + report_value(out, REPORT_DX_LINE) + SEPARATOR + "dt = " +
              report_value(out, REPORT_DT_LINE) + SEPARATOR + "v = " + report_value(out, REPORT_VELOCITY_LINE) +
              ", D = " + report_value(out, REPORT_DISPERSION_LINE) + ", k = " + report_value(out, REPORT_RATE_LINE),
          "grid Peclet number " + report_value(out, REPORT_PECLET_LINE)};
}

}  // namespace

std::string partial_output_warning(const RunOutput& out, const Comparison& c) {
  const std::size_t last = out.blocks.size() - 1;
  std::string s = "the output ends without \"Stopping for final time\" (the run stopped, or is still running): "
                  "shown up to its last complete block, t = " + time_text(c, last);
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
