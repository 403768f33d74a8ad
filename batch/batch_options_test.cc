#include "batch/batch_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ade1d {

namespace {

bool parse(std::vector<std::string> args, BatchOptions& o, std::string& error) {
  args.insert(args.begin(), "ade1d-run");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return parse_batch_options(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(BatchOptions, EveryFormOfTheOptions) {
  BatchOptions o;
  std::string error;
  ASSERT_TRUE(parse({"-j4", "a.in", "--console", "--", "-b.in", "--force"}, o, error)) << error;
  EXPECT_EQ(o.jobs, 4);
  EXPECT_EQ(o.destination, Destination::console);
  EXPECT_EQ(o.parameter_files, (std::vector<std::string>{"a.in", "-b.in", "--force"}));
  EXPECT_FALSE(o.force);

  BatchOptions p;
  ASSERT_TRUE(parse({"--jobs=256", "--printer", "--printer", "--no-progress", "-", "--files-from", "-"}, p, error));
  EXPECT_EQ(p.jobs, 256);
  EXPECT_EQ(p.destination, Destination::printer);
  EXPECT_EQ(p.progress, ProgressChoice::none);
  EXPECT_EQ(p.parameter_files, std::vector<std::string>{"-"});
  EXPECT_EQ(p.names_file, "-");

  BatchOptions q;
  ASSERT_TRUE(parse({"--jobs", "2", "--progress", "-o", "x.out", "--force", "r.in"}, q, error));
  EXPECT_EQ(q.jobs, 2);
  EXPECT_EQ(q.progress, ProgressChoice::log);
  EXPECT_EQ(q.output_file, "x.out");
  EXPECT_TRUE(q.force);

  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"-j", "+4"}, {"-j", "4x"}, {"--jobs="}, {"-j00000"}, {"--jobs", "-1"}, {"-o", ""}}) {
    BatchOptions r;
    EXPECT_FALSE(parse(bad, r, error)) << bad[0];
  }
}

}  // namespace

}  // namespace ade1d
