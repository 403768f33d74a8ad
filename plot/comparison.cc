#include "plot/comparison.h"

#include <cmath>
#include <cstdio>

#include "io/exact_product.h"
#include "plot/scheme_numbers.h"
#include "problem/derived.h"

namespace {

std::vector<double> printed_x(const RunOutput& out) {
  ProblemParameters grid;
  grid.ir = out.ir;
  set_grid_quantities(grid);  // dx as the run formed it
  std::vector<double> x;
  for (const int32_t point : out.points) x.push_back(std::min(1.0, (point - 1) * double{grid.dx}));
  return x;
}

std::string formatted(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// A value for a row, or nothing where there is none.
std::string cell(double v) { return std::isfinite(v) ? formatted("%.9g", v) : std::string(); }

}  // namespace

Comparison compare_without_parameters(const RunOutput& out) {
  Comparison c;
  c.exact_missing = "no parameter file";
  c.x = printed_x(out);
  for (const ProfileBlock& b : out.blocks) c.times.push_back(b.printed_time);
  return c;
}

Comparison compare_with_exact(const RunOutput& out, const ProblemParameters& p) {
  Comparison c = compare_without_parameters(out);
  c.exact_missing.clear();
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    const int32_t steps = out.blocks[n].step_count;
    if (steps > 0) c.times[n] = exact_product(steps, p.dt);
  }
  c.problem = {p.c_inlet, p.c_initial, p.velocity, p.dispersion, p.reaction_rate};
  if (!exact_solution_defined(c.problem)) {
    c.exact_missing = "the exact solution needs a dispersion, a velocity and a reaction rate of at least 0";
    return c;
  }
  c.exact_available = true;
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    std::vector<double> exact;
    double largest = 0.0, squares = 0.0;
    int counted = 0;
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      exact.push_back(exact_concentration(c.problem, c.x[i], c.times[n]));
      const double printed = out.blocks[n].values[i];
      if (!std::isfinite(printed)) continue;
      const double difference = printed - exact.back();
      largest = std::max(largest, std::fabs(difference));
      squares += difference * difference;
      ++counted;
    }
    c.exact.push_back(std::move(exact));
    c.max_difference.push_back(counted ? largest : NAN);
    c.rms_difference.push_back(counted ? std::sqrt(squares / counted) : NAN);
  }
  return c;
}

std::string comparison_table(const RunOutput& out, const ProblemParameters& p, const Comparison& c) {
  std::string s = "   steps            time   max |difference|   rms difference\n";
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    const int32_t steps = out.blocks[n].step_count;
    char row[128];
    const std::string largest = c.exact_available ? formatted("%.3e", c.max_difference[n]) : "-";
    const std::string rms = c.exact_available ? formatted("%.3e", c.rms_difference[n]) : "-";
    std::snprintf(row, sizeof row, "%8s %15.9g %18s %16s\n", steps > 0 ? std::to_string(steps).c_str() : "******",
                  c.times[n], largest.c_str(), rms.c_str());
    s += row;
  }
  if (!c.exact_available) s += "no exact solution: " + c.exact_missing + "\n";
  for (const std::string& line : scheme_report(p)) s += line + "\n";
  return s;
}

std::string comparison_csv(const RunOutput& out, const Comparison& c) {
  std::string s = "step,time,x,printed,exact,difference\n";
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    const int32_t steps = out.blocks[n].step_count;
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      const double printed = out.blocks[n].values[i];
      const double exact = c.exact_available ? c.exact[n][i] : NAN;
      s += (steps > 0 ? std::to_string(steps) : std::string()) + "," + cell(c.times[n]) + "," + cell(c.x[i]) + "," +
           cell(printed) + "," + cell(exact) + "," + cell(printed - exact) + "\n";
    }
  }
  return s;
}
