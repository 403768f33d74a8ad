#include "problem/derived.h"

#include "io/record_format.h"

namespace ade1d {

namespace {
// Widening to double makes every product of two stored floats exact, so the one rounding
// that matters is the one to float when the quantity is stored.
double wide(float v) { return static_cast<double>(v); }
float stored(double v) { return static_cast<float>(v); }
}  // namespace

void set_grid_quantities(ProblemParameters& p) {
  const int32_t intervals = p.ir - 1;  // exact: ir is at most 100
  p.dx = stored(1.0 / static_cast<double>(intervals));
  p.half_dt = stored(0.5 * wide(p.dt));
  p.disp_number = stored((wide(p.dispersion) * wide(p.dt)) / (wide(p.dx) * wide(p.dx)));
}

void check_gcn_theta(ProblemParameters& p, int32_t out_unit) {
  static const RecordFormat unstable = parse_format(R"(" Warning the problem is unstable ")");
  if (p.gcn_theta < 0.0f || p.gcn_theta > 1.0f) {
    write_free_text(out_unit, " The GCN parameter must be between 0 and 1");
  }
  p.one_minus_theta = stored(1.0 - wide(p.gcn_theta));
  // An explicit-leaning weight with a dispersion number above one half lets errors grow.
  if (p.disp_number > 0.5f && p.gcn_theta < 0.5f) write_formatted(7, unstable);
}

void set_method2_velocity(ProblemParameters& p) { p.velocity = stored(wide(p.dx) / wide(p.dt)); }

void settle_plot_increment(ProblemParameters& p, int32_t out_unit) {
  if (out_unit == 6) {
    p.plot_increment = stored(2.0 * wide(p.time_max));
    return;
  }
  if (p.plot_increment < p.dt) p.plot_increment = p.dt;
}

void set_peclet_number(ProblemParameters& p) {
  p.peclet_number = stored((wide(p.velocity) * wide(p.dx)) / wide(p.dispersion));
}

}  // namespace ade1d
