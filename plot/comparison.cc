/*
 * Sets the concentrations a run printed beside the exact solution at the same points and times,
 * and writes the result as a text table and CSV rows. A Comparison is built from the output alone,
 * then, given the parameters, refined with recomputed steps and times, exact values and
 * differences. The writers match it to its RunOutput by block and point index, so the two must
 * come from the same run. Without an exact solution the exact and difference vectors stay empty,
 * so the writers test exact_available before indexing them.
 */
#include "plot/comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "io/channel_text.h"
#include "io/free_input.h"
#include "plot/print_steps.h"
#include "plot/scheme_numbers.h"
#include "plot/shortest_decimal.h"
#include "problem/derived.h"
#include "problem/time_rules.h"

namespace ade1d {

// The header's extern declaration gives this const external linkage; the column order must match
// csv_rows.
const char* const CSV_HEADER = "step,time,x,printed,exact,difference\n";

namespace {

std::vector<double> printed_x(const RunOutput& out) {
  ProblemParameters grid;
  grid.ir = out.ir;
  set_grid_quantities(grid);  // dx as the run formed it
  std::vector<double> x;
  for (const int32_t point : out.points) x.push_back(grid_position(point, grid.dx));
  return x;
}

std::string formatted(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// A value for a row, or nothing where there is none.
std::string cell(double v) { return std::isfinite(v) ? formatted("%.9g", v) : std::string(); }

// A printed value, read into a float as ade1d's fields are: the digits it was printed with.
std::string printed_cell(double v) {
  // Widened to double, a float 0.1 is 0.10000000149, which "%.9g" would write as 0.100000001;
  // narrowing it first gives back 0.1.
  return std::isfinite(v) ? shortest_decimal(static_cast<float>(v)) : std::string();
}

// A field that yields no number becomes NAN, so it cannot pass for a concentration of 0.
double report_number(const RunOutput& out, int line) {
  const FreeValue v = parse_free_real(trim_blanks(out.report_fields[static_cast<std::size_t>(line)]));
  return v.outcome == FreeValue::Outcome::value ? double{v.real} : NAN;
}

// What the table says of the exact solution's form, and of the points on a sharp front.
std::string exact_form_note(const Comparison& c) {
  if (!c.exact_available) return "no exact solution: " + c.exact_missing;
  if (exact_form(c.problem) == ExactForm::advected_front) {
    return "exact solution: the front carried at v with decay along its path (no dispersion, or too\n"
           "  little to spread it: v / D above 1e32);\n"
           "  every printed point counts, one on the front (x = v t) against the mean of the two sides,\n"
           "  so the points next to the front carry the largest differences";
  }
  return "exact solution: the eigenfunction series and the image form of the column with its outlet";
}

}  // namespace

Comparison compare_without_parameters(const RunOutput& out) {
  Comparison c;
  c.exact_missing = "no parameter file";
  // The inlet and initial values as the report prints them, to two decimals: the run's
  // own values come with its parameters.
  c.problem.c_inlet = report_number(out, REPORT_INLET_LINE);
  c.problem.c_initial = report_number(out, REPORT_INITIAL_LINE);
  c.x = printed_x(out);
  for (const ProfileBlock& b : out.blocks) {
    c.steps.push_back(b.step_count);
    c.times.push_back(b.printed_time);
  }
  return c;
}

Comparison compare_with_exact(const RunOutput& out, const ProblemParameters& p) {
  Comparison c = compare_without_parameters(out);
  c.exact_missing.clear();
  c.steps = block_steps(out, p);
  c.dt = p.dt;
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    // A block whose step count is unknown keeps its printed time.
    if (c.steps[n] > 0) c.times[n] = step_time(c.steps[n], p.dt);
  }
  c.problem = {p.c_inlet, p.c_initial, p.velocity, p.dispersion, p.reaction_rate};
  // Steps, times and the problem are already set, so the table and rows can still be written after
  // this early return.
  if (!exact_solution_defined(c.problem)) {
    c.exact_missing = "the exact solution needs a dispersion, a velocity and a reaction rate of at least 0";
    return c;
  }
  c.exact_available = true;
  c.solution = prepare_solution(c.problem);
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    std::vector<double> exact;
    double largest = 0.0, squares = 0.0;
    int counted = 0;
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      exact.push_back(std::isfinite(c.times[n]) ? prepared_concentration(c.solution, c.x[i], c.times[n]) : NAN);
      const double difference = out.blocks[n].values[i] - exact.back();
      // One non-finite difference would spoil the sum of squares, so such a point is left out of
      // the count as well. With differences 0.3, -0.4 and NaN, largest is 0.4 and the rms is
      // sqrt(0.25 / 2) = 0.354.
      if (!std::isfinite(difference)) continue;
      largest = std::max(largest, std::fabs(difference));
      squares += difference * difference;
      ++counted;
    }
    c.exact.push_back(std::move(exact));
    // With no point counted, 0 would read as perfect agreement. Pushing NAN also keeps index n in
    // step with the blocks.
    c.max_difference.push_back(counted ? largest : NAN);
    c.rms_difference.push_back(counted ? std::sqrt(squares / counted) : NAN);
  }
  return c;
}

std::string time_text(const Comparison& c, std::size_t block) {
  return step_time_text(c.steps[block], c.dt, static_cast<float>(c.times[block]));
}

std::string steps_text(int32_t steps) { return std::to_string(steps) + (steps == 1 ? " step" : " steps"); }

std::string x_text(const RunOutput& out, const Comparison& c, std::size_t point) {
  // Divides whole numbers instead of multiplying by the rounded dx: grid point 16 of 51 gives 15 /
  // 50 = 0.3. This needs ir above 1.
  const double position = double(out.points[point] - 1) / double(out.ir - 1);
  return shortest_near(static_cast<float>(position), static_cast<float>(c.x[point]));
}

std::string comparison_table(const RunOutput& out, const ProblemParameters& p, const Comparison& c) {
  std::string s = "   steps            time   max |difference|   rms difference\n";
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    const int32_t steps = c.steps[n];
    char row[128];
    const std::string largest = c.exact_available ? formatted("%.3e", c.max_difference[n]) : "-";
    const std::string rms = c.exact_available ? formatted("%.3e", c.rms_difference[n]) : "-";
    // The widths match the header line, and snprintf cuts a row at 127 characters. The temporary
    // string behind c_str() lives until the call ends.
    std::snprintf(row, sizeof row, "%8s %15s %18s %16s\n", steps > 0 ? std::to_string(steps).c_str() : "-",
                  time_text(c, n).c_str(), largest.c_str(), rms.c_str());
    s += row;
  }
  s += exact_form_note(c) + "\n";
  for (const std::string& line : scheme_report(p)) s += line + "\n";
  return s;
}

std::string csv_rows(const RunOutput& out, const Comparison& c, std::size_t n) {
  std::string s;
  const std::string step = c.steps[n] > 0 ? std::to_string(c.steps[n]) : std::string();
  const std::string time = std::isfinite(c.times[n]) ? time_text(c, n) : std::string();
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    const double printed = out.blocks[n].values[i];
    // NAN carries through the subtraction below, so both the exact and the difference cells come
    // out empty.
    const double exact = c.exact_available ? c.exact[n][i] : NAN;
    s += step + "," + time + "," + x_text(out, c, i) + "," + printed_cell(printed) + "," +
         cell(exact) + "," + cell(printed - exact) + "\n";
  }
  return s;
}

}  // namespace ade1d
