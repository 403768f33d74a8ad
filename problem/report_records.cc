/*
 * Holds the parameter report as one table, REPORT, and derives two things from it: the notation
 * with which the whole report is written, and the text of a single line's value. A change to a row
 * reaches both, but the line numbers in the header are separate constants and must follow any
 * reordering.
 */
#include "problem/report_records.h"

namespace ade1d {

namespace {
constexpr FieldSpec fixed(int width, int decimals) { return {FieldCode::fixed, width, decimals}; }
constexpr FieldSpec exponent(int width, int decimals) { return {FieldCode::exponent, width, decimals}; }
}  // namespace

// Each row sets exactly one member pointer: the code that uses a row tests integer first and
// otherwise follows real, so one of them must be set.
const std::array<ReportLine, REPORT_LINES> REPORT = {{
    {" Inlet Boundry Concentraion=", 0, fixed(7, 2), &ProblemParameters::c_inlet},
    {" Initial Concentration     =", 0, fixed(7, 2), &ProblemParameters::c_initial},
    {" Distance Increment (dx)   =", 0, fixed(7, 3), &ProblemParameters::dx},
    {" Number of Grid Points (ir)=", 4, {FieldCode::integer, 3, 0}, nullptr, &ProblemParameters::ir},
    {" Time Increment (dt)       =", 0, fixed(7, 4), &ProblemParameters::dt},
    {" Finish Time               =", 0, fixed(7, 1), &ProblemParameters::time_max},
    {" Reaction Rate             =", 0, fixed(7, 3), &ProblemParameters::reaction_rate},
    {" Dispersion Coeffecient    =", 0, exponent(12, 5), &ProblemParameters::dispersion},
    {" Velocity                  =", 0, exponent(12, 5), &ProblemParameters::velocity},
    {" Print Interval            =", 0, fixed(7, 4), &ProblemParameters::print_increment},
    {" Plotting Increment        =", 0, fixed(7, 4), &ProblemParameters::plot_increment},
    {" Peclet Number             =", 0, fixed(7, 3), &ProblemParameters::peclet_number},
}};

std::string report_notation() {
  std::string notation;
  for (std::size_t i = 0; i < REPORT.size(); ++i) {
    const ReportLine& r = REPORT[i];
    // The slash goes between rows, never after the last: twelve rows give eleven slashes and so
    // twelve records.
    if (i > 0) notation += ", /, ";
    notation += "\"" + std::string(r.label) + "\", ";
    if (r.blanks > 0) notation += std::to_string(r.blanks) + "X, ";
    notation += field_notation(r.field);
  }
  return notation;
}

// The index is not checked: line must be 0..11.
std::string report_value_text(const ProblemParameters& p, int line) {
  const ReportLine& r = REPORT[static_cast<std::size_t>(line)];
  // For ir, 4 blanks and a field of width 3 fill the same 7 columns as the fixed fields.
  std::string text(static_cast<std::size_t>(r.blanks), ' ');
  if (r.integer != nullptr) {
    render_integer(text, r.field, p.*r.integer);
  } else {
    render_real(text, r.field, p.*r.real);
  }
  return text;
}

}  // namespace ade1d
