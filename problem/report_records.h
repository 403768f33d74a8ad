// The records that head a run's results on out_unit, as ade1d writes them and as a reader
// of its output finds them: the GCN-parameter message, the restricted-printing notice and
// the twelve-line parameter report. Free-form texts are given without the blank that
// write_free_text puts before them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/field_render.h"
#include "problem/parameters.h"

namespace ade1d {

// Written when gcn_theta lies outside 0..1 (gcn_theta_outside_range), before anything else.
constexpr std::string_view GCN_MESSAGE = " The GCN parameter must be between 0 and 1";

// Four free-form records before the report when printing is restricted (print_stride_for).
constexpr std::array<std::string_view, 4> RESTRICTED_NOTICE = {
    " +++++++++ RESTRICTED PRINTING ++++++++ ", " Warning: the grid points (both time and space)",
    " may not print at even intervals.", " "};

// One record of the report: its 28-character label (leading blank included), nX blanks,
// then the value's field. The value is a real field of ProblemParameters or, for ir, an
// integer one.
struct ReportLine {
  std::string_view label;
  int blanks = 0;
  FieldSpec field;
  float ProblemParameters::*real = nullptr;
  int32_t ProblemParameters::*integer = nullptr;
};

constexpr int REPORT_LINES = 12;

// The report, one formatted write of twelve records:
//   " Inlet Boundry Concentraion=", F7.2, /, " Initial Concentration     =", F7.2, /,
//   " Distance Increment (dx)   =", F7.3, /, " Number of Grid Points (ir)=", 4X, I3, /,
//   " Time Increment (dt)       =", F7.4, /, " Finish Time               =", F7.1, /,
//   " Reaction Rate             =", F7.3, /, " Dispersion Coeffecient    =", E12.5, /,
//   " Velocity                  =", E12.5, /, " Print Interval            =", F7.4, /,
//   " Plotting Increment        =", F7.4, /, " Peclet Number             =", F7.3
extern const std::array<ReportLine, REPORT_LINES> REPORT;

// Report lines (from 0) of the values read back by name.
constexpr int REPORT_INLET_LINE = 0, REPORT_INITIAL_LINE = 1, REPORT_DX_LINE = 2, REPORT_IR_LINE = 3,
              REPORT_DT_LINE = 4, REPORT_RATE_LINE = 6, REPORT_DISPERSION_LINE = 7, REPORT_VELOCITY_LINE = 8,
              REPORT_PECLET_LINE = 11;

// The report above in the record notation, made from REPORT.
std::string report_notation();

// What report line `line` (0..11) shows after its label for p: the blanks and the field.
//   c_inlet 1 (line 0) -> "   1.00"       ir 11 (line 3) -> "     11"
std::string report_value_text(const ProblemParameters& p, int line);

}  // namespace ade1d
