// The bundled examples of column experiments: each file is its model with its seeded
// noise, and each fits with the options of its README command. The files are remade in
// examples/ by running these tests with ADE1D_REMAKE_EXAMPLES set:
//   ADE1D_REMAKE_EXAMPLES=1 build/fit/fit_tests --gtest_filter='FitExamples.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fit/fit_testing.h"

namespace ade1d {

namespace {

using nlohmann::json;

TEST(FitExamples, TheBundledDataAreTheModelWithSeededNoise) {
  const bool remake = std::getenv("ADE1D_REMAKE_EXAMPLES") != nullptr;
  for (const ExampleData& e : column_examples()) {
    if (remake) write_file(std::string(ADE1D_SOURCE_DIR) + "/examples/" + e.file, example_text(e));
    EXPECT_EQ(fit_example_file(e.file), example_text(e)) << e.file;
  }
}

// The README shows each example's command as the tests run it.
TEST(FitExamples, TheReadmeFitsEachAsTheTestsDo) {
  std::string readme = read_file(std::string(ADE1D_SOURCE_DIR) + "/README.md");
  for (std::size_t at; (at = readme.find(" \\\n  ")) != std::string::npos;) readme.replace(at, 5, " ");
  for (const ExampleData& e : column_examples()) {
    std::string command = "../build/fit/ade1d-fit";
    for (const std::string& argument : example_arguments(e)) command += " " + argument;
    command += " -o " + e.file.substr(0, e.file.size() - 4) + ".svg\n";
    EXPECT_NE(readme.find(command), std::string::npos) << command;
  }
}

// Each example fits with status 0 and its 95 % intervals, Wald and profile, hold the true
// values it was made from, from no starting values.
TEST(FitExamples, EachFitsAndItsIntervalsHoldTheTrueValues) {
  for (const ExampleData& e : column_examples()) {
    const std::string folder = make_temp_dir();
    write_file(folder + "/" + e.file, fit_example_file(e.file));
    std::vector<std::string> arguments = example_arguments(e);
    arguments.insert(arguments.end(), {"--json", "r.json"});
    const RunResult run = run_fit(folder, arguments);
    EXPECT_EQ(run.status, 0) << e.file << "\n" << run.out << run.err;
    const json r = json::parse(read_file(folder + "/r.json"), nullptr, false);
    ASSERT_TRUE(r.is_object()) << e.file;
    for (const Parameter p : e.fitted) {
      const std::string name(parameter_name(p));
      const json& fitted = r["parameters"][name];
      const double truth = value_of(e.truth, p);
      EXPECT_TRUE(fitted["fitted"].get<bool>()) << e.file << " " << name;
      for (const char* interval : {"ci95", "ci95_profile"}) {
        if (!fitted[interval].is_array()) {
          ADD_FAILURE() << e.file << " " << name << ": no " << interval;
          continue;
        }
        EXPECT_LT(fitted[interval][0].get<double>(), truth) << e.file << " " << name << " " << interval;
        EXPECT_GT(fitted[interval][1].get<double>(), truth) << e.file << " " << name << " " << interval;
      }
    }
  }
}

}  // namespace

}  // namespace ade1d
