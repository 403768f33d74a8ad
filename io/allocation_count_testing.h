// Test support: a test program that uses this counts every allocation its operator new
// makes, so a test can show that a stretch of the run allocates nothing.
#pragma once

namespace ade1d {

// The allocations made by operator new in this program so far.
long allocations_so_far();

}  // namespace ade1d
