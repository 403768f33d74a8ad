/*
 * Checks how a PATH value becomes the list of folders searched for lpr, without running or looking
 * for the program.
 */
#include "io/printer_spooler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ade1d {

namespace {

using Folders = std::vector<std::string>;

TEST(SpoolerSearch, EmptyEntriesNeverNameTheWorkingFolder) {
  // Taken from the function itself, since the default differs between systems; the cases whose
  // PATH names no folder must give this same list.
  const Folders system_default = spooler_search_folders(nullptr);
  ASSERT_FALSE(system_default.empty());
  for (const std::string& folder : system_default) EXPECT_FALSE(folder.empty());
  const struct {
    const char* path;
    Folders folders;
  } cases[] = {
      {"/a::/b:", {"/a", "/b"}},
      {":/a", {"/a"}},
      {"/a", {"/a"}},
      {".:/a", {".", "/a"}},  // a folder named, even the working one, is searched
      {"", system_default},
      {":", system_default},
      {":::", system_default},
  };
  for (const auto& c : cases) EXPECT_EQ(spooler_search_folders(c.path), c.folders) << "PATH=" << c.path;
}

}  // namespace

}  // namespace ade1d
