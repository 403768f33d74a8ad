// A step works in the solver's fixed storage: counts every operator new in this test
// binary while steps run.
#include <gtest/gtest.h>

#include "io/allocation_count_testing.h"
#include "solver/solver_frame.h"
#include "solver/solver_testing.h"

namespace ade1d {

namespace {

TEST(AdvanceStep, AllocatesNothing) {
  for (int32_t method : {1, 2}) {
    const ProblemParameters p = problem_for({.method_code = method, .ir = MAX_GRID_POINTS});
    SolverState s;
    init_profile(s, p);
    const long before = allocations_so_far();
    setup_scheme(s, p);
    for (int32_t n = 1; n <= 1000; ++n) advance_step(s, p, time_level(n), time_level(n + 1));
    EXPECT_EQ(allocations_so_far(), before) << "method " << method;
  }
}

}  // namespace

}  // namespace ade1d
