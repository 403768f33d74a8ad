#include "plot/shortest_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "problem/time_rules.h"

namespace ade1d {

namespace {

// The fewest significant digits with which some decimal reads back to v: the slow way.
int fewest_digits(float v) {
  for (int p = 1; p <= 9; ++p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", p - 1, double{v});
    if (std::strtof(text, nullptr) == v) return p;
  }
  return 9;
}

int significant_digits(const std::string& text) {
  std::string digits;
  for (const char c : text.substr(0, text.find('e')))
    if (c >= '0' && c <= '9') digits += c;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  digits = digits.substr(first);
  // Trailing zeros of a whole number are places, not digits: 1000 has one.
  if (text.find('.') == std::string::npos && text.find('e') == std::string::npos) {
    digits.erase(digits.find_last_not_of('0') + 1);
  }
  return static_cast<int>(digits.size());
}

TEST(DecimalText, ShortestDecimalReadsBackToTheSameFloat) {
  struct Case {
    float v;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0.2f, "0.2"},
      {step_time(40, 0.005f), "0.19999999"},  // the run's time of step 40: not the float of 0.2
      {0.005f, "0.005"},
      {20.01f, "20.01"},
      {1e-4f, "0.0001"},
      {9.9999e-5f, "9.9999e-5"},
      {1e-5f, "1e-5"},
      {1234567.0f, "1234567"},
      {1e7f, "1e+7"},
      {16777216.0f, "1.6777216e+7"},
      {3.4028235e38f, "3.4028235e+38"},
      {1.17549435e-38f, "1.1754944e-38"},
      {1e-45f, "1e-45"},  // the smallest subnormal
      {-0.25f, "-0.25"},
      {0.0f, "0"},
      {INFINITY, "Inf"},
      {-INFINITY, "-Inf"},
      {NAN, "NaN"},
  };
  for (const Case& c : cases) {
    const std::string text = shortest_decimal(c.v);
    EXPECT_EQ(text, c.text) << c.v;
    if (!std::isfinite(c.v)) continue;
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.v) << text;
    EXPECT_EQ(significant_digits(text), fewest_digits(c.v)) << text;
  }
}

TEST(DecimalText, StepTimesAsTheParameterFileGivesThem) {
  struct Case {
    int32_t steps;
    float dt;
    std::string text;
  };
  const std::vector<Case> cases = {
      {40, 0.005f, "0.2"},     {121, 0.005f, "0.605"},  {60, 0.01f, "0.6"},    {61, 0.01f, "0.61"},
      {2001, 0.01f, "20.01"},  {1, 1e-6f, "1e-6"},      {1200000, 1e-6f, "1.2"}, {3, 0.1f, "0.3"},
      {7, 1.0f / 3.0f, "2.3333335"},  // 7 * 0.33333334 = 2.33333338 reads back to the run's time
      {5, 2e38f, "Inf"},              // past the float range, as ade1d prints it
  };
  for (const Case& c : cases) {
    const float time = step_time(c.steps, c.dt);
    const std::string text = step_time_text(c.steps, c.dt, time);
    EXPECT_EQ(text, c.text) << c.steps << " " << c.dt;
    if (!std::isfinite(time)) continue;
    // It stands for the run's time: at most one float step away.
    const float back = std::strtof(text.c_str(), nullptr);
    EXPECT_TRUE(back == time || back == std::nextafter(time, INFINITY) || back == std::nextafter(time, -INFINITY))
        << text;
  }
  EXPECT_EQ(shortest_near(0.3f, 15 * 0.02f), "0.3");
  EXPECT_EQ(shortest_near(0.3f, 0.31f), "0.31");
}

}  // namespace

}  // namespace ade1d
