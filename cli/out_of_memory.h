// The end of a companion program that runs out of memory: a message and a status, not an
// uncaught std::bad_alloc. Its main catches it and returns this:
//   catch (const std::bad_alloc&) { return out_of_memory("ade1d-plot"); }
#pragma once

namespace ade1d {

// Removes the temporaries still guarded (cli/temporary_guard.h), writes
// "ade1d-plot: out of memory" on standard error without allocating, and returns
// EXIT_FAILED: the work was attempted and failed.
int out_of_memory(const char* program);

}  // namespace ade1d
