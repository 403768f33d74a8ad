// The parameter file's table, one row at a time: a file written from it with that row's
// value changed reads back, through ade1d's own dialog, to the same values, and the report
// the dialog writes shows them as the report's description renders them.
#include "problem/parameter_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "io/channels.h"
#include "problem/derived.h"
#include "problem/parameter_dialog.h"
#include "problem/report_records.h"
#include "testing/file_testing.h"

namespace ade1d {

namespace {

// A folder of the test's own, removed when it goes out of scope: the dialog's run ends the
// child process of a death test, whose exit must not remove the parent's folders.
struct Folder {
  std::string path = (std::filesystem::temp_directory_path() / "ade1d-parameter-file-XXXXXX").string();
  Folder() {
    if (mkdtemp(path.data()) == nullptr) std::abort();
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// The values read, and the quantities the run derives from them, by the table's rules.
ProblemParameters derived(ProblemParameters p, bool restricted, bool console_output) {
  for (const ParameterLine& line : PARAMETER_FILE) {
    if (line_present(line, p.method_code, console_output) && line.kind != ValueKind::yes_no) {
      EXPECT_EQ(take_line_value(line.id, p), LineVerdict::accepted) << line.name;
    }
  }
  settle_plot_increment(p, console_output ? CONSOLE_OUT : OUTPUT_FILE);
  p.print_stride = print_stride_for(restricted, p.ir);
  set_peclet_number(p);
  return p;
}

// The values of the lines the file holds, and the quantities derived from them.
bool same_values(const ProblemParameters& a, const ProblemParameters& b, bool console_output) {
  for (const ParameterLine& line : PARAMETER_FILE) {
    if (!line_present(line, b.method_code, console_output)) continue;
    if (line.real != nullptr && !(a.*line.real == b.*line.real)) return false;
    if (line.integer != nullptr && a.*line.integer != b.*line.integer) return false;
  }
  return a.velocity == b.velocity && a.plot_increment == b.plot_increment && a.print_stride == b.print_stride &&
         a.dx == b.dx && a.disp_number == b.disp_number && a.one_minus_theta == b.one_minus_theta &&
         a.peclet_number == b.peclet_number;
}

// The dialog reads the file on channel 4, its report going to the file out (or the
// console); status 0 when it read back exactly the values expected.
[[noreturn]] void dialog_route(const std::string& in, const std::string& out, bool console_output,
                               const ProblemParameters& expected) {
  open_channel(CONSOLE_IN, "con", OpenStatus::none);
  open_channel(CONSOLE_OUT, "con", OpenStatus::none);
  open_file_channel(INPUT_FILE, in, "run.in", OpenStatus::old_file);
  if (!console_output) open_file_channel(OUTPUT_FILE, out, "run.out", OpenStatus::new_file);
  const RunChannels channels{INPUT_FILE, console_output ? CONSOLE_OUT : OUTPUT_FILE};
  ProblemParameters p;
  read_grid_values(p, channels);
  read_method_values(p, channels);
  read_increments(p, channels);
  read_restriction_and_report(p, channels);
  if (!same_values(p, expected, console_output)) std::_Exit(3);
  stop_normal();
}

// The report's twelve records as the file holds them, after any notice before them.
std::vector<std::string> report_records(const std::string& output) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at < output.size();) {
    const std::size_t end = output.find("\r\n", at);
    records.push_back(output.substr(at, end - at));
    at = end == std::string::npos ? output.size() : end + 2;
  }
  const std::size_t first = records.size() >= REPORT_LINES ? records.size() - REPORT_LINES : 0;
  return {records.begin() + static_cast<std::ptrdiff_t>(first), records.end()};
}

TEST(ParameterFile, EachLineReadsBackThroughTheDialogToTheSameReport) {
  const ProblemParameters base{.c_inlet = 1.0f, .c_initial = 0.0f, .ir = 11, .dt = 0.1f, .time_max = 1.0f,
                               .reaction_rate = 0.0f, .dispersion = 0.01f, .method_code = 1, .velocity = 1.0f,
                               .gcn_theta = 0.5f, .print_increment = 0.2f, .plot_increment = 0.2f};
  struct Case {
    ParameterId id;
    float real = 0.0f;
    int32_t integer = 0;
    bool restricted = false;
    bool console_output = false;
  };
  // One case per line of the table: its value changed, every other as in base.
  const std::vector<Case> cases = {
      {ParameterId::c_inlet, 0.7f},
      {ParameterId::c_initial, 0.123456789f},  // nine digits to read back
      {ParameterId::ir, 0.0f, 100},
      {ParameterId::dt, 1.0f / 3.0f},
      {ParameterId::time_max, 2.5f},
      {ParameterId::reaction_rate, 1e-5f},
      {ParameterId::dispersion, 3.3e-7f},
      {ParameterId::method_code, 0.0f, 2},  // no velocity and no weighting parameter lines
      {ParameterId::velocity, 0.4009619f},
      {ParameterId::gcn_theta, 1.0f},
      {ParameterId::print_increment, 0.25f},
      {ParameterId::plot_increment, 0.3f},
      {ParameterId::plot_increment, 0.3f, 0, false, true},  // results on the console: no such line
      {ParameterId::restricted_answer, 0.0f, 0, true},
  };
  for (const Case& c : cases) {
    const ParameterLine& line = parameter_line(c.id);
    ProblemParameters written = base;
    if (line.real != nullptr) written.*line.real = c.real;
    if (line.integer != nullptr) written.*line.integer = c.integer;
    const std::string text = parameter_file_text(written, c.restricted, c.console_output);
    const ProblemParameters expected = derived(written, c.restricted, c.console_output);

    const Folder scratch;
    const std::string& folder = scratch.path;
    write_file(folder + "/run.in", text);
    EXPECT_EXIT(dialog_route(folder + "/run.in", folder + "/run.out", c.console_output, expected),
                testing::ExitedWithCode(0), "")
        << line.name << ":\n" << text;
    if (c.console_output) continue;
    const std::vector<std::string> report = report_records(read_file(folder + "/run.out"));
    ASSERT_EQ(report.size(), static_cast<std::size_t>(REPORT_LINES)) << line.name;
    for (int i = 0; i < REPORT_LINES; ++i) {
      EXPECT_EQ(report[static_cast<std::size_t>(i)],
                std::string(REPORT[static_cast<std::size_t>(i)].label) + report_value_text(expected, i))
          << line.name;
    }
  }
}

}  // namespace

}  // namespace ade1d
