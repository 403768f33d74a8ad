#include "io/allocation_count_testing.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace ade1d {

static std::atomic<long> allocations{0};

long allocations_so_far() { return allocations.load(); }

}  // namespace ade1d

// Linked into a test program only with allocations_so_far, the one reason to look here.
void* operator new(std::size_t size) {
  ade1d::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
