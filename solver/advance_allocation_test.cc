// A step works in the solver's fixed storage: counts every operator new in this test
// binary while steps run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "solver/profile_store.h"
#include "solver/solver_testing.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(AdvanceStep, AllocatesNothing) {
  for (int32_t method : {1, 2}) {
    const ProblemParameters p = problem_for({.method_code = method, .ir = MAX_GRID_POINTS});
    SolverState s;
    init_profile(s, p);
    const long before = allocations.load();
    setup_scheme(s, p);
    for (int32_t n = 1; n <= 1000; ++n) advance_step(s, p, time_level(n), time_level(n + 1));
    EXPECT_EQ(allocations.load(), before) << "method " << method;
  }
}

}  // namespace
