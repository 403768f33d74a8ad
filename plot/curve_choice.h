// Which printed times the profile figure draws: a few spread over the run by default, the
// ones nearest to times asked for, or all of them. The table and the rows keep every time.
#pragma once
#include <cstddef>
#include <vector>

namespace ade1d {

// Eight curves in as many distinct colours are as many as a reader tells apart.
constexpr std::size_t DEFAULT_CURVES = 8;

struct CurveChoice {
  bool all = false;
  std::vector<double> times;  // when not empty: the printed times nearest to these
};

// Indices into times (the blocks' times, in order), ascending and without repeats.
// By default min(count, 8) of them evenly spread by count, the first and the last
// included; with wanted times the nearest printed time to each (the earlier of two as
// near; the last for a time however far beyond the run); with all, every one. A time
// that is not finite is never the nearest.
std::vector<std::size_t> chosen_blocks(const std::vector<double>& times, const CurveChoice& choice);

}  // namespace ade1d
