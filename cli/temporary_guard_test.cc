#include "cli/temporary_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/file_testing.h"

namespace ade1d {

namespace {

TEST(TemporaryGuard, RemovesWhatIsGuardedAndNothingReleased) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/.a.svg.XXXXXX", "");
  write_file(dir + "/.b.csv.XXXXXX", "");
  const int a = guard_temporary(dir + "/.a.svg.XXXXXX");
  const int b = guard_temporary(dir + "/.b.csv.XXXXXX");
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  release_temporary(b);  // renamed into place, say
  remove_guarded_temporaries();
  EXPECT_EQ(files_in(dir), std::vector<std::string>{".b.csv.XXXXXX"});

  // The registry is small and fixed: once full, a path is refused, not stored.
  std::vector<int> slots;
  for (int slot; (slot = guard_temporary(dir + "/none")) >= 0;) slots.push_back(slot);
  EXPECT_EQ(slots.size(), 16u);
  EXPECT_EQ(guard_temporary(std::string(5000, 'x')), -1);
  for (const int slot : slots) release_temporary(slot);
  EXPECT_GE(guard_temporary(dir + "/none"), 0);
  remove_guarded_temporaries();
}

}  // namespace

}  // namespace ade1d
