#include "problem/report.h"

#include "io/record_format.h"

namespace ade1d {

void apply_restriction(ProblemParameters& p, bool restricted, int32_t out_unit) {
  if (!restricted) {
    p.print_stride = 1;
    return;
  }
  // Below 10 points the tenth of the grid is 0, and the printing needs a stride of at least 1.
  const int32_t tenth = p.ir / 10;
  p.print_stride = tenth < 1 ? 1 : tenth;
  write_free_text(out_unit, " +++++++++ RESTRICTED PRINTING ++++++++ ");
  write_free_text(out_unit, " Warning: the grid points (both time and space)");
  write_free_text(out_unit, " may not print at even intervals.");
  write_free_text(out_unit, " ");
}

void write_parameter_report(const ProblemParameters& p, int32_t out_unit) {
  static const RecordFormat report = parse_format(
      R"(" Inlet Boundry Concentraion=", F7.2, /, " Initial Concentration     =", F7.2, /, )"
      R"(" Distance Increment (dx)   =", F7.3, /, " Number of Grid Points (ir)=", 4X, I3, /, )"
      R"(" Time Increment (dt)       =", F7.4, /, " Finish Time               =", F7.1, /, )"
      R"(" Reaction Rate             =", F7.3, /, " Dispersion Coeffecient    =", E12.5, /, )"
      R"(" Velocity                  =", E12.5, /, " Print Interval            =", F7.4, /, )"
      R"(" Plotting Increment        =", F7.4, /, " Peclet Number             =", F7.3)");
  write_formatted(out_unit, report,
                  {item(p.c_inlet), item(p.c_initial), item(p.dx), item(p.ir),
                   item(p.dt), item(p.time_max), item(p.reaction_rate), item(p.dispersion), item(p.velocity),
                   item(p.print_increment), item(p.plot_increment), item(p.peclet_number)});
}

}  // namespace ade1d
