// The exact solution straight from the library, one point a line, for the Python tests to
// compare the module's values with bit for bit: each line of standard input holds
// c_inlet c_initial v D k x t semi_infinite (0 or 1), the reals as strtod reads them
// (hexadecimal floats keep every bit); each output line is the concentration as %a.
#include <cstdio>

#include "exact/exact_solution.h"

int main() {
  ade1d::TransportProblem p;
  double x = 0.0, t = 0.0;
  int semi_infinite = 0;
  char line[512];
  while (std::fgets(line, sizeof line, stdin)) {
    if (std::sscanf(line, "%lf %lf %lf %lf %lf %lf %lf %d", &p.c_inlet, &p.c_initial, &p.velocity, &p.dispersion,
                    &p.reaction_rate, &x, &t, &semi_infinite) != 8) {
      std::fprintf(stderr, "exact_values: not 8 fields: %s", line);
      return 1;
    }
    const double c = semi_infinite ? ade1d::semi_infinite_concentration(p, x, t) : ade1d::exact_concentration(p, x, t);
    std::printf("%a\n", c);
  }
  return 0;
}
