// ade1d-run against ade1d's own dialog: for the same parameter file and destination the
// records are the same bytes, in the output file, on the printer and on the console (less
// the console's pauses), and the run ends with the same status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/process_testing.h"
#include "e2e/robustness_testing.h"

namespace {

struct ParameterFile {
  std::string name;
  std::string text;
  // What ade1d shows on the console besides the dialog, the records and the pauses: its
  // messages, which ade1d-run writes to standard error instead.
  std::vector<std::string> console_messages = {};
};

std::vector<std::string> operator*(int n, const std::vector<std::string>& lines) {
  std::vector<std::string> repeated;
  for (int i = 0; i < n; ++i) repeated.insert(repeated.end(), lines.begin(), lines.end());
  return repeated;
}

const std::vector<std::string> METHOD_RETRY = {"Method code out of range", "1 = Generalized Crank Nicholson Method",
                                               "2 = Characteristic Averaging Mehtod", ""};

std::vector<ParameterFile> parameter_files() {
  std::vector<ParameterFile> files;
  for (const char* example : {"characteristic", "decay", "sharp_front_cn", "sharp_front_explicit",
                              "sharp_front_implicit"}) {
    files.push_back({example, read_file(std::string(ADE1D_SOURCE_DIR "/examples/") + example + ".in")});
  }
  files.push_back({"unstable_explicit", read_file(ADE1D_SOURCE_DIR "/examples/unstable_explicit.in"),
                   {"Warning the problem is unstable "}});
  const std::vector<ParameterFile> varied = {
      {"method 1, written for the console", method1_for_console()},
      {"method 2, restricted printing", method2_for_file()},
      {"a weight outside 0..1", "1\n0\n11\n0.01\n0.05\n0\n0.05\n1\n1\n1.5\n0.02\n0.01\nn\n"},
      {"retried method codes", "1\n0\n3\n1\n1\n0\n0.25\n0\n3\n1\n0.5\n1\n1\n3\nn\n", 2 * METHOD_RETRY},
      {"a final block off the schedule", "1\n0\n5\n0.3\n1\n0.1\n0.1\n1\n0.5\n0.5\n0.5\n0.3\nn\n"},
      {"restricted printing on 25 points", "1\n0.2\n25\n0.01\n0.03\n0\n0.01\n2\n0.01\n0.01\nY\n"},
      {"a grid-size stop", "1\n0\n101\n", {"The number of grid points exceeds 100"}},
      {"a refused time increment", "1\n0\n3\n0\n", {"The time increment must be greater than 0"}},
  };
  files.insert(files.end(), varied.begin(), varied.end());
  return files;
}

// What ade1d shows of the records on a piped console: its stream without the dialog's
// questions before them, the messages, the pauses and the stop text.
std::string console_records(std::string shown, const std::vector<std::string>& messages) {
  const std::string dialog = "DO YOU WANT CONSOLE INPUT (Y) ?\r\nFILE NAME ?\r\nDO YOU WANT CONSOLE OUTPUT (Y) ?";
  EXPECT_EQ(shown.substr(0, dialog.size()), dialog);
  shown.erase(0, dialog.size());
  std::string block;
  for (const std::string& m : messages) block += "\r\n" + m;
  if (!block.empty()) {
    const std::size_t at = shown.find(block);
    EXPECT_NE(at, std::string::npos) << "no " << block << " in " << shown;
    if (at != std::string::npos) shown.erase(at, block.size());
  }
  const std::string pause = "\r\nEnter a Character to Continue ";
  for (std::size_t at; (at = shown.find(pause)) != std::string::npos;) shown.erase(at, pause.size());
  // The stop text on its own line, and the line end the open record was owed at the end.
  const std::string stop = "\r\nStop - Program terminated.\r\n";
  const std::size_t at = shown.rfind(stop);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) shown = shown.substr(0, at) + shown.substr(at + stop.size());
  // The line end owed to the last question.
  if (shown.substr(0, 2) == "\r\n") shown.erase(0, 2);
  return shown;
}

enum class Sent { file, printer, console };

struct Records {
  int status = -1;
  std::string records;
  bool file_left = false;  // an output file is there after the run
};

Records through_dialog(const ParameterFile& f, Sent sent) {
  const Route r;
  write_file(r.dir + "/params.in", f.text);
  const std::string printed = r.dir + "/printed";
  const Results results = sent == Sent::file ? Results::file : sent == Sent::printer ? Results::printer : Results::console;
  const RunResult run = r.run(dialog_answers(true, results) + std::string(300, '\n'),
                              {path_with_first(fake_lpr_path_dir(printed))});
  switch (sent) {
    case Sent::file: return {run.status, read_file(r.dir + "/out.txt"), true};
    case Sent::printer: return {run.status, read_file(printed), false};
    case Sent::console: return {run.status, console_records(run.out, f.console_messages), false};
  }
  return {};
}

Records through_batch(const ParameterFile& f, Sent sent) {
  const Route r;
  write_file(r.dir + "/params.in", f.text);
  const std::string printed = r.dir + "/printed";
  RunOptions options{.cwd = r.dir, .env = {path_with_first(fake_lpr_path_dir(printed))}};
  options.args = sent == Sent::file      ? std::vector<std::string>{"params.in", "-o", "out.txt"}
                 : sent == Sent::printer ? std::vector<std::string>{"--printer", "params.in"}
                                         : std::vector<std::string>{"--console", "params.in"};
  const RunResult run = run_ade1d_run(options);
  if (sent != Sent::console) {
    EXPECT_EQ(run.out, "") << f.name << ": standard output is for the records alone";
  }
  switch (sent) {
    case Sent::file: return {run.status, read_file(r.dir + "/out.txt"), files_in(r.dir).size() == 2};
    case Sent::printer: return {run.status, read_file(printed), false};
    case Sent::console: return {run.status, run.out, false};
  }
  return {};
}

TEST(BatchRun, RecordsAreThoseOfTheDialogForEveryDestination) {
  for (const ParameterFile& f : parameter_files()) {
    for (const Sent sent : {Sent::file, Sent::printer, Sent::console}) {
      const char* where = sent == Sent::file ? "file" : sent == Sent::printer ? "printer" : "console";
      SCOPED_TRACE(f.name + ", " + where);
      const Records dialog = through_dialog(f, sent);
      const Records batch = through_batch(f, sent);
      EXPECT_EQ(batch.status, dialog.status);
      EXPECT_EQ(batch.records, dialog.records);
      // A run that did not end normally leaves no output file: ade1d's holds no record either.
      if (sent == Sent::file) {
        EXPECT_EQ(batch.file_left, dialog.status == 0);
      }
    }
  }
}

}  // namespace
