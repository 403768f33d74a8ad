// Fuzzes what ade1d-plot reads and draws: any bytes as an output file, as an input
// parameter file, or as the numbers of a figure. Reading never crashes; an output that is
// read gives well-formed figures of a bounded size; every finite range gets a few ordered
// ticks that cover it. The first byte picks which.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "figure/svg_figure.h"
#include "figure/xml_testing.h"
#include "plot/comparison.h"
#include "plot/curve_choice.h"
#include "plot/figures.h"
#include "plot/output_reader.h"
#include "plot/params_reader.h"
#include "plot/run_caption.h"
#include "problem/derived.h"
#include "problem/time_rules.h"

using namespace ade1d;

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.substr(0, 2000).c_str());
  std::abort();
}

// A figure must be well formed, and its size bounded by its points and its pixels.
void check_svg(const std::string& svg, std::size_t points) {
  if (const std::string problem = xml_problem(svg); !problem.empty()) fail("not well-formed XML", problem);
  if (svg.size() > 20000 + 200 * points) fail("figure too large", std::to_string(svg.size()));
  // Every attribute value is a finite number or a word of the figure's own.
  for (std::size_t at = svg.find("=\""); at != std::string::npos; at = svg.find("=\"", at + 1)) {
    const std::string value = svg.substr(at + 2, svg.find('"', at + 2) - at - 2);
    if (value.find("nan") != std::string::npos || value.find("inf") != std::string::npos) fail("a coordinate", value);
  }
}

void check_output(std::string_view text) {
  RunOutput out;
  if (failed(read_run_output(text, out))) return;
  if (out.blocks.empty() || out.points.size() != out.blocks.front().values.size()) fail("blocks", "none or uneven");
  const Comparison c = compare_without_parameters(out);
  const RunCaption caption = run_caption(out, nullptr, c);
  const FigureRun run{out, c, caption, "ade1d: run.out"};
  std::size_t points = 0;
  for (const ProfileBlock& b : out.blocks) points += b.values.size();
  check_svg(render_svg(profile_figure(run, chosen_blocks(c.times, {}))), points);
  check_svg(render_svg(profile_figure(run, chosen_blocks(c.times, {.all = true, .times = {}}))), points);
  check_svg(render_svg(breakthrough_figure(run, nearest_point(c, 0.5))), points);
}

void check_parameters(std::string_view text) {
  ProblemParameters p;
  bool restricted = false;
  if (failed(read_run_parameters(text, p, restricted))) return;
  if (!grid_size_fits(p.ir) || !time_increment_valid(p.dt) || run_exceeds_step_cap(p.dt, p.time_max)) {
    fail("parameters", "a grid or a step the run would refuse");
  }
}

// Doubles from the bytes, eight at a time; past the end, zeros.
struct Numbers {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  double next() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | (at < size ? data[at++] : 0);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  bool done() const { return at >= size; }
};

void check_ticks(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return;
  const std::vector<double> t = nice_ticks(lo, hi);
  if (t.size() < 2 || t.size() > 11) fail("tick count", std::to_string(t.size()));
  for (std::size_t i = 1; i < t.size(); ++i)
    if (!(t[i - 1] < t[i])) fail("ticks out of order", std::to_string(lo) + " " + std::to_string(hi));
  if (!(t.front() <= std::min(lo, hi) && t.back() >= std::max(lo, hi))) fail("ticks miss the range", "");
}

void check_figure(Numbers& in) {
  Figure f;
  f.y_fixed = (in.data[0] & 1) != 0;
  f.x_min = in.next();
  f.x_max = in.next();
  f.y_min = in.next();
  f.y_max = in.next();
  check_ticks(f.x_min, f.x_max);
  check_ticks(f.y_min, f.y_max);
  Curve c;
  c.markers = true;
  c.join_within = std::fabs(in.next());
  std::size_t points = 0;
  while (!in.done() && points < 4096) {
    c.x.push_back(in.next());
    c.y.push_back(in.next());
    ++points;
  }
  c.label = "curve";
  f.curves.push_back(c);
  check_svg(render_svg(f), points);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: check_output(text); break;
    case 1: check_parameters(text); break;
    default: {
      Numbers in{data, size, 1};
      check_figure(in);
    }
  }
  return 0;
}
