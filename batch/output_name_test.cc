/*
 * Checks default_output_name on names with and without folders, extensions and leading dots.
 */
#include "batch/output_name.h"

#include <gtest/gtest.h>

namespace ade1d {

namespace {

TEST(OutputName, TheParameterFilesNameWithItsExtensionReplaced) {
  // run.out maps to itself: keeping an output apart from its input is left to the caller.
  const struct {
    const char* parameter_file;
    const char* output_file;
  } cases[] = {
      {"run.in", "run.out"},         {"runs/a.b.in", "runs/a.b.out"}, {"run", "run.out"},
      {"v1.2/run", "v1.2/run.out"},  {".in", ".in.out"},              {"runs/.in", "runs/.in.out"},
      {"run.", "run.out"},           {"/abs/x.txt", "/abs/x.out"},    {"run.out", "run.out"},
  };
  for (const auto& c : cases) EXPECT_EQ(default_output_name(c.parameter_file), c.output_file) << c.parameter_file;
}

}  // namespace

}  // namespace ade1d
