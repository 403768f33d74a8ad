#include "problem/derived.h"

#include <gtest/gtest.h>

namespace ade1d {

namespace {

ProblemParameters grid(int32_t ir, float dt, float dispersion) {
  ProblemParameters p;
  p.ir = ir;
  p.dt = dt;
  p.dispersion = dispersion;
  set_grid_quantities(p);
  return p;
}

// The expected values are the float nearest to the exact quotient of the stored operands.
// With ir = 4 the stored dx (0.333333343f) differs from 1/3 enough to move the last bit,
// so a quantity formed from the unrounded spacing, or in float arithmetic, misses them.
TEST(GridQuantities, DispersionNumberFromStoredSpacing) {
  struct Case {
    int32_t ir;
    float dt, dispersion, disp_number;
  };
  const Case cases[] = {
      {3, 0.125f, 1.0f, 0.5f},         // exactly one half: no stability warning
      {3, 0.25f, 1.0f, 1.0f},
      {11, 0.1f, 1.0f, 10.0f},
      {4, 0.1f, 1.0f, 0.899999976f},   // from 1/3 unrounded: 0.900000036f
      {4, 0.1f, 0.2f, 0.179999992f},   // from 1/3 unrounded: 0.180000007f
      {4, 0.1f, 0.3f, 0.270000011f},   // in float arithmetic: 0.269999981f
      {4, 0.01f, 2.0f, 0.179999992f},  // in float arithmetic: 0.179999977f
  };
  for (const Case& c : cases) {
    const ProblemParameters p = grid(c.ir, c.dt, c.dispersion);
    EXPECT_EQ(p.disp_number, c.disp_number) << "ir " << c.ir << " dt " << c.dt << " D " << c.dispersion;
  }
  EXPECT_EQ(grid(11, 1.0f, 1.0f).dx, 0.1f);
  EXPECT_EQ(grid(3, 1.0f, 1.0f).dx, 0.5f);
  EXPECT_EQ(grid(100, 1.0f, 1.0f).dx, static_cast<float>(1.0 / 99));
}

TEST(GridQuantities, MethodTwoVelocityFromStoredSpacing) {
  struct Case {
    int32_t ir;
    float dt, velocity;
  };
  const Case cases[] = {
      {11, 0.05f, 2.0f},
      {4, 0.1f, 3.33333349f},  // from 1 / (3 * dt): 3.33333325f
      {4, 0.2f, 1.66666675f},  // from 1 / (3 * dt): 1.66666663f
      {6, 0.001f, 200.0f},     // from 1 / (5 * dt): 199.999985f
  };
  for (const Case& c : cases) {
    ProblemParameters p = grid(c.ir, c.dt, 1.0f);
    set_method2_velocity(p);
    EXPECT_EQ(p.velocity, c.velocity) << "ir " << c.ir << " dt " << c.dt;
  }
}

TEST(Checks, WeightRangeStabilityAndStride) {
  // 0 and 1 pass; the stability warning needs both comparisons strict.
  for (const float theta : {0.0f, 0.5f, 1.0f}) EXPECT_FALSE(gcn_theta_outside_range(theta)) << theta;
  for (const float theta : {-0.25f, 1.5f}) EXPECT_TRUE(gcn_theta_outside_range(theta)) << theta;
  EXPECT_FALSE(gcn_unstable(grid(3, 0.125f, 1.0f).disp_number, 0.0f));  // exactly one half
  EXPECT_TRUE(gcn_unstable(grid(3, 0.25f, 1.0f).disp_number, 0.0f));
  EXPECT_TRUE(gcn_unstable(grid(3, 0.25f, 1.0f).disp_number, -0.25f));
  EXPECT_FALSE(gcn_unstable(grid(3, 0.25f, 1.0f).disp_number, 0.5f));
  EXPECT_EQ(gcn_weights(0.3f).one_minus_theta, 0.7f);
  EXPECT_EQ(gcn_weights(-0.25f).one_minus_theta, 1.25f);

  const struct {
    int32_t ir;
    int32_t stride;
  } restricted[] = {{25, 2}, {100, 10}, {19, 1}, {10, 1}, {9, 1}, {2, 1}};
  for (const auto& c : restricted) {
    EXPECT_EQ(print_stride_for(true, c.ir), c.stride) << c.ir;
    EXPECT_EQ(print_stride_for(false, c.ir), 1) << c.ir;
  }
}

}  // namespace

}  // namespace ade1d
