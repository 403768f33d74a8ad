// Whole transcripts of the channel selection and parameter dialogs, run through the
// built program with pipes, files, the stand-in printer and a pseudo-terminal.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/process_testing.h"

namespace {

using Lines = std::vector<std::string>;

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr std::string_view NORMAL_STOP = "Stop - Program terminated.";

// What a piped standard output holds of records shown on the console: each record without
// its control character, every one after the first on a new line.
std::string piped(const Lines& shown) {
  std::string out;
  for (std::size_t i = 0; i < shown.size(); ++i) out += (i == 0 ? "" : "\r\n") + shown[i];
  return out;
}

// The same, ended by a stop: its text on a line of its own, then the line end owed to the
// record left open.
std::string piped(const Lines& shown, std::string_view stop) {
  return piped(shown) + "\r\n" + std::string(stop) + "\r\n\r\n";
}

// What a file holds of the same records: each keeps its first character (the blank the
// console takes as control) and ends with CR LF.
std::string file_of(const Lines& shown) {
  std::string out;
  for (const std::string& line : shown) out += (line.empty() ? "" : " ") + line + "\r\n";
  return out;
}

// The channel dialog, as shown, for each choice.
const Lines CONSOLE_INPUT = {"DO YOU WANT CONSOLE INPUT (Y) ?"};
const Lines FILE_INPUT = {"DO YOU WANT CONSOLE INPUT (Y) ?", "FILE NAME ?"};
const Lines CONSOLE_OUTPUT = {"DO YOU WANT CONSOLE OUTPUT (Y) ?"};
const Lines PRINTER_OUTPUT = {"DO YOU WANT CONSOLE OUTPUT (Y) ?", "DO YOU WANT THE OUTPUT PRINTED (Y) ?"};
const Lines FILE_OUTPUT = PRINTER_OUTPUT + Lines{"FILE NAME ?"};
const Lines OVERWRITE =
    FILE_OUTPUT + Lines{"THE OUTPUT FILE ALREADY EXISTS", "DO YOU WANT TO  OVERWRITE IT  (Y) ?"};

// The prompts of console input, as shown.
const Lines P1 = {"Enter the inlet boundry value "};
const Lines P2 = {"Enter the intial condition "};
const Lines P3 = {"Enter the number of grid points", "The number must be less than 100  "};
const Lines P4 = {"Enter the time increment (delta t)  "};
const Lines P5 = {"Enter the finish time (time max)  "};
const Lines P6 = {"Enter the reaction rate constant   "};
const Lines P7 = {"Enter the dispersion coefficient   "};
const Lines MENU = {"1 = Generalized Crank Nicholson Method", "2 = Characteristic Averaging Mehtod", ""};
const Lines P9 = {"Enter the velocity  "};
const Lines P10 = {"Enter the Generalized Crank Nicholson Parameter", "( 0 to 1 )", ""};
const Lines P11 = {"Enter the time printing increment   "};
const Lines P12 = {"Enter the time plotting increment   "};
const Lines P13 = {"Do you want me to restrict the spatial  printing (y or n)  "};
const Lines RESTRICTED = {" +++++++++ RESTRICTED PRINTING ++++++++ ",
                          " Warning: the grid points (both time and space)",
                          " may not print at even intervals.", " "};

// The twelve report lines, from the rendered value fields in report order.
Lines report(const Lines& fields) {
  static const char* const labels[] = {
      "Inlet Boundry Concentraion=", "Initial Concentration     =", "Distance Increment (dx)   =",
      "Number of Grid Points (ir)=", "Time Increment (dt)       =", "Finish Time               =",
      "Reaction Rate             =", "Dispersion Coeffecient    =", "Velocity                  =",
      "Print Interval            =", "Plotting Increment        =", "Peclet Number             ="};
  Lines lines;
  for (std::size_t i = 0; i < fields.size(); ++i) lines.push_back(labels[i] + fields[i]);
  return lines;
}

// The worked problem: ir 3, dt 1, finish 1, dispersion 0.25, method 1 with velocity 0
// and weight 1, printing every 1: one step, which gives 1, 3/7 and 2/7. Typed, or in a
// parameter file with a plotting increment of 0.5, which is raised to dt.
const std::string TYPED_VALUES = "1\n0\n3\n1\n1\n0\n0.25\n1\n0\n1\n1\n";
const std::string PARAMETER_FILE = TYPED_VALUES + "0.5\nn\n";
const Lines TYPED_DIALOG = P1 + P2 + P3 + P4 + P5 + P6 + P7 + MENU + P9 + P10 + P11;
Lines worked_report(std::string_view plot_increment) {
  return report({"   1.00", "    .00", "   .500", "      3", " 1.0000", "    1.0", "   .000", "  .25000E+00",
                 "  .00000E+00", " 1.0000", std::string(plot_increment), "   .000"});
}
const Lines BLOCK = {"", "", "", "Time=  1.00          Number of time steps=     1", "",
                     "   1.0000        .42857        .28571    "};
// On the console the block is followed by the pause.
const Lines CONSOLE_RESULTS =
    worked_report(" 2.0000") + BLOCK + Lines{"Enter a Character to Continue ", " Stopping for final time"};
// Off the console, the printer and the output file get the same records.
const Lines RESULTS = worked_report(" 1.0000") + BLOCK + Lines{" Stopping for final time"};

// A file in the run's directory: placed there before the run, or expected after it.
struct File {
  std::string name;
  std::string content;
};

struct Scenario {
  std::string name;
  std::vector<File> files;
  std::string typed;  // standard input
  std::string out;    // standard output
  int status;
  std::vector<File> after;
  std::string err_begins = "";  // the run-time error's first lines, when one ends the run
  bool printer = false;         // "PRN" reaches the stand-in spooler, which keeps its input in "printed"
};

RunResult run_in(const std::string& dir, const std::string& typed, const std::vector<File>& files = {},
                 bool printer = false) {
  for (const File& f : files) write_file(dir + "/" + f.name, f.content);
  RunOptions options;
  options.input = typed;
  options.cwd = dir;
  if (printer) options.env = {path_with_first(fake_lpr_path_dir(dir + "/printed"))};
  return run_ade1d(options);
}

void run_scenarios(const std::vector<Scenario>& scenarios) {
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    const std::string dir = make_temp_dir();
    const RunResult r = run_in(dir, s.typed, s.files, s.printer);
    EXPECT_EQ(r.out, s.out);
    EXPECT_EQ(r.status, s.status);
    if (s.err_begins.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.err.substr(0, s.err_begins.size()), s.err_begins);
    }
    for (const File& f : s.after) EXPECT_EQ(read_file(dir + "/" + f.name), f.content) << f.name;
  }
}

// For the tests of the report: the results the file begins with.
void expect_begins_with(const std::string& actual, const std::string& expected) {
  EXPECT_EQ(actual.substr(0, expected.size()), expected);
}

const std::string OLD_OUTPUT(4000, 'x');
const std::string DIALOG_FILE_TO_FILE = "n\nparams.in\nn\nn\nrun.out\n";
// No dispersion, velocity or reaction: the profile after a step is the initial one.
const std::string STILL_COLUMN25 = "1\n0\n25\n1\n1\n0\n0\n1\n0\n1\n1\n1\n";
const Lines STILL_REPORT25 = report({"   1.00", "    .00", "   .042", "     25", " 1.0000", "    1.0",
                                     "   .000", "  .00000E+00", "  .00000E+00", " 1.0000", " 1.0000",
                                     "    NaN"});
const std::string ZERO = "    .00000    ";

TEST(Dialogs, ChoicesOfInputAndOutput) {
  run_scenarios({
      {"console input and output", {}, "Yes\nyes\n" + TYPED_VALUES + "n\n\n",
       piped(CONSOLE_INPUT + CONSOLE_OUTPUT + TYPED_DIALOG + P13 + CONSOLE_RESULTS, NORMAL_STOP), 0, {}},
      {"console input, printer output", {}, "y\nn\ny\n" + TYPED_VALUES + "0.5\nn\n",
       piped(CONSOLE_INPUT + PRINTER_OUTPUT + TYPED_DIALOG + P12 + P13, NORMAL_STOP), 0,
       {{"printed", piped(RESULTS) + "\r\n"}}, "", true},
      {"file input, new output file", {{"params.in", PARAMETER_FILE}}, DIALOG_FILE_TO_FILE,
       piped(FILE_INPUT + FILE_OUTPUT, NORMAL_STOP), 0, {{"run.out", file_of(RESULTS)}}},
      {"overwrite confirmed", {{"params.in", PARAMETER_FILE}, {"run.out", OLD_OUTPUT}},
       DIALOG_FILE_TO_FILE + "Y\n",
       piped(FILE_INPUT + OVERWRITE, NORMAL_STOP), 0, {{"run.out", file_of(RESULTS)}}},
      {"overwrite refused", {{"params.in", PARAMETER_FILE}, {"run.out", OLD_OUTPUT}},
       DIALOG_FILE_TO_FILE + "\n",
       piped(FILE_INPUT + OVERWRITE, "Return code 20"), 20, {{"run.out", OLD_OUTPUT}}},
      {"overwrite confirmed, run refused before the report",
       {{"params.in", "1\n0\n101\n"}, {"run.out", OLD_OUTPUT}}, DIALOG_FILE_TO_FILE + "y\n",
       piped(FILE_INPUT + OVERWRITE + Lines{"The number of grid points exceeds 100"}, NORMAL_STOP), 1,
       {{"run.out", OLD_OUTPUT}}},
      // The values were taken when the file was opened, before the output replaced them.
      {"input file is the output file", {{"run.txt", PARAMETER_FILE}}, "n\nrun.txt\nn\nn\nrun.txt\ny\n",
       piped(FILE_INPUT + OVERWRITE, NORMAL_STOP), 0, {{"run.txt", file_of(RESULTS)}}},
      {"names longer than 20 characters, blanks around",
       {{"parameters_of_the_worked_problem.txt", PARAMETER_FILE}},
       "n\n  parameters_of_the_worked_problem.txt \nn\nn\n results_of_the_worked_problem.out\n",
       piped(FILE_INPUT + FILE_OUTPUT, NORMAL_STOP), 0,
       {{"results_of_the_worked_problem.out", file_of(RESULTS)}}},
      // The plotting-increment line of a file meant for file output answers the
      // restricted-printing question (a digit means no); its last line is never read.
      {"file for file output used with console output", {{"params.in", TYPED_VALUES + "0.5\ny\n"}},
       "n\nparams.in\ny\n\n", piped(FILE_INPUT + CONSOLE_OUTPUT + CONSOLE_RESULTS, NORMAL_STOP), 0, {}},
      {"restricted printing on 3 points: every point", {{"params.in", TYPED_VALUES + "0.5\nYes\n"}},
       DIALOG_FILE_TO_FILE, piped(FILE_INPUT + FILE_OUTPUT, NORMAL_STOP), 0,
       {{"run.out", file_of(RESTRICTED + RESULTS)}}},
      {"restricted printing on 25 points: every second point", {{"params.in", STILL_COLUMN25 + "y\n"}},
       DIALOG_FILE_TO_FILE, piped(FILE_INPUT + FILE_OUTPUT, NORMAL_STOP), 0,
       {{"run.out", file_of(RESTRICTED + STILL_REPORT25 +
                            Lines{"", "", "", "Time=  1.00          Number of time steps=     1", "",
                                  "   1.0000    " + ZERO + ZERO + ZERO + ZERO,
                                  "   .00000    " + ZERO + ZERO + ZERO + ZERO,
                                  "   .00000    " + ZERO + ZERO, " Stopping for final time"})}}},
      {"device name as the input file", {}, "n\nCON.dat\n", piped(FILE_INPUT) + "\r\n", 1, {},
       "\r\nREWIND (CON)\r\n- "},
      {"device name as the output file, overwrite confirmed", {{"params.in", PARAMETER_FILE}},
       "n\nparams.in\nn\nn\nprn\ny\n", piped(FILE_INPUT + OVERWRITE) + "\r\n", 1, {{"printed", ""}},
       "\r\nREWIND (PRN)\r\n- ", true},
      {"a directory as the input file", {}, "n\n.\n", piped(FILE_INPUT) + "\r\n", 1, {},
       "\r\nOPEN (.)\r\n- "},
  });
}

// The input name as typed shows in its 20-column field, or whole when longer.
TEST(Dialogs, MissingInputFileStopsBeforeTheOutputQuestions) {
  const std::string tail = " DOES NOT EXIST OR IS NOT READABLE";
  const struct {
    std::string typed, shown;
  } cases[] = {
      {"none.in", "INPUT FILEnone.in             " + tail},
      {"  none.in", "INPUT FILE  none.in           " + tail},
      {"", "INPUT FILE                    " + tail},
      {"no_such_parameter_file.txt", "INPUT FILEno_such_parameter_file.txt" + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const RunResult r = run_in(make_temp_dir(), "n\n" + c.typed + "\n");
    EXPECT_EQ(r.out, piped(FILE_INPUT + Lines{c.shown}, "Return code 10"));
    EXPECT_EQ(r.status, 10);
  }
}

// Typed values out of range are asked for again: the grid size above 100 silently, below
// 2 and a time increment of 0 with a message, the method code with the message and menu.
TEST(ParameterDialog, ConsoleRetries) {
  const std::string typed = "y\ny\n1\n0\n150\n1\n3\n0\n1\n1\n0\n0.25\n5\n1\n0\n1\n1\nn\n\n";
  const Lines shown = CONSOLE_INPUT + CONSOLE_OUTPUT + P1 + P2 + P3 + P3 +
                      Lines{"The number of grid points must be at least 2"} + P3 + P4 +
                      Lines{"The time increment must be greater than 0"} + P4 + P5 + P6 + P7 + MENU +
                      Lines{"Method code out of range"} + MENU + P9 + P10 + P11 + P13 + CONSOLE_RESULTS;
  EXPECT_EQ(run_in(make_temp_dir(), typed).out, piped(shown, NORMAL_STOP));
}

// A parameter file with a value the run refuses ends it with a message and the stop text,
// and status 1; a finish time needing too many steps is refused on typed input too.
TEST(ParameterDialog, RefusedValuesEndTheRun) {
  const struct {
    std::string input;  // from the first parameter value on
    bool typed;
    std::string message;
  } cases[] = {
      {"1\n0\n101\n", false, "The number of grid points exceeds 100"},
      {"1\n0\n1\n", false, "The number of grid points must be at least 2"},
      {"1\n0\n-5\n", false, "The number of grid points must be at least 2"},
      {"1\n0\n3\n0\n", false, "The time increment must be greater than 0"},
      {"1\n0\n3\n-1\n", false, "The time increment must be greater than 0"},
      {"1\n0\n3\n0.5\n1073741824\n", false, "The run needs more than 2147483647 time steps"},
      {"1\n0\n3\n1e-30\n1\n", false, "The run needs more than 2147483647 time steps"},
      {"1\n0\n3\n1\n3e9\n", true, "The run needs more than 2147483647 time steps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string dir = make_temp_dir();
    const RunResult r = c.typed ? run_in(dir, "y\ny\n" + c.input)
                                : run_in(dir, "n\nparams.in\ny\n", {{"params.in", c.input}});
    const Lines dialog = c.typed ? CONSOLE_INPUT + CONSOLE_OUTPUT + P1 + P2 + P3 + P4 + P5
                                 : FILE_INPUT + CONSOLE_OUTPUT;
    EXPECT_EQ(r.out, piped(dialog + Lines{c.message}, NORMAL_STOP));
    EXPECT_EQ(r.status, 1);
  }
}

// 1073741760 / 0.5 is 2147483520 steps: accepted, so the next value is read, and the
// file ends there.
TEST(ParameterDialog, FinishTimeWithinTheStepRangeIsAccepted) {
  const RunResult r =
      run_in(make_temp_dir(), "n\nparams.in\ny\n", {{"params.in", "1\n0\n3\n0.5\n1073741760\n"}});
  EXPECT_EQ(r.out, piped(FILE_INPUT + CONSOLE_OUTPUT) + "\r\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("READ"), std::string::npos) << r.err;
}

// From a file, each wrong method code shows the message and the menu on the console and
// takes a line, so the velocity and the weight come one line later each time.
TEST(ParameterDialog, MethodCodeRetriesOnFileInput) {
  const std::string dir = make_temp_dir();
  const RunResult r = run_in(dir, DIALOG_FILE_TO_FILE,
                             {{"params.in", "1\n0\n3\n1\n1\n0\n0.25\n0\n3\n1\n0.5\n1\n1\n3\nn\n"}});
  const Lines retry = Lines{"Method code out of range"} + MENU;
  EXPECT_EQ(r.out, piped(FILE_INPUT + FILE_OUTPUT + retry + retry, NORMAL_STOP));
  EXPECT_EQ(r.status, 0);
  // Velocity 0.5 and the plotting increment 3, which stays as read, above dt.
  const Lines expected = report({"   1.00", "    .00", "   .500", "      3", " 1.0000", "    1.0", "   .000",
                                 "  .25000E+00", "  .50000E+00", " 1.0000", " 3.0000", "  1.000"});
  expect_begins_with(read_file(dir + "/run.out"), file_of(expected));
}

// The weighting parameter outside 0..1 is reported on out_unit (here the output file,
// ahead of the report); an unstable choice is warned of on the console. Dispersion 1 on
// 3 points gives the dispersion number 4 * dt.
TEST(ParameterDialog, WeightingParameterChecks) {
  const struct {
    std::string dt, theta;
    bool gcn_message, unstable;
  } cases[] = {
      {"0.25", "-0.25", true, true}, {"0.25", "1.5", true, false}, {"0.25", "0", false, true},
      {"0.25", "0.5", false, false}, {"0.25", "1", false, false},  {"0.125", "0", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("dt " + c.dt + " theta " + c.theta);
    const std::string dir = make_temp_dir();
    const std::string values = "1\n0\n3\n" + c.dt + "\n1\n0\n1\n1\n0\n" + c.theta + "\n1\n1\nn\n";
    const RunResult r = run_in(dir, DIALOG_FILE_TO_FILE, {{"params.in", values}});
    const Lines warning = c.unstable ? Lines{"Warning the problem is unstable "} : Lines{};
    EXPECT_EQ(r.out, piped(FILE_INPUT + FILE_OUTPUT + warning, NORMAL_STOP));
    const Lines message = c.gcn_message ? Lines{" The GCN parameter must be between 0 and 1"} : Lines{};
    expect_begins_with(read_file(dir + "/run.out"),
                       file_of(message + Lines{"Inlet Boundry Concentraion=   1.00"}));
  }
}

// Method 2 shows dx / dt as the velocity; a zero dispersion gives an infinite Peclet
// number, or NaN when the velocity is 0 too, and the run goes on.
TEST(ParameterReport, VelocityAndPecletNumber) {
  const struct {
    std::string dispersion, method_values;  // the values from the dispersion line on
    std::string dispersion_field, velocity_field, peclet_field;
  } cases[] = {
      {"0.25", "2\n", "  .25000E+00", "  .20000E+01", "   .800"},
      {"0", "1\n1\n1\n", "  .00000E+00", "  .10000E+01", "    Inf"},
      {"0", "1\n0\n1\n", "  .00000E+00", "  .00000E+00", "    NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method_values);
    const std::string dir = make_temp_dir();
    const RunResult r = run_in(
        dir, DIALOG_FILE_TO_FILE,
        {{"params.in", "1\n0\n11\n0.05\n1\n0\n" + c.dispersion + "\n" + c.method_values + "1\n1\nn\n"}});
    EXPECT_EQ(r.status, 0);
    const Lines expected = report({"   1.00", "    .00", "   .100", "     11", "  .0500", "    1.0",
                                   "   .000", c.dispersion_field, c.velocity_field, " 1.0000", " 1.0000",
                                   c.peclet_field});
    expect_begins_with(read_file(dir + "/run.out"), file_of(expected));
  }
}

// On a terminal the console's input and output share one open line: a read first ends
// the line its prompt left open, the typed line's echo ends with its LF, and the next
// record begins where the answer left the cursor.
std::string typed_after(const Lines& shown, std::string_view answer) {
  return piped(shown) + "\r\n" + std::string(answer) + "\n";
}

TEST(Dialogs, WholeConsoleDialogOnATerminal) {
  RunOptions options;
  options.terminal = true;
  options.cwd = make_temp_dir();
  options.input = "y\ny\n1\n0\n150\n3\n1\n1\n0\n0.25\n1\n0\n1\n1\nn\n\n";
  const RunResult r = run_ade1d(options);
  const std::string expected =
      typed_after(CONSOLE_INPUT, "y") + typed_after(CONSOLE_OUTPUT, "y") + typed_after(P1, "1") +
      typed_after(P2, "0") + typed_after(P3, "150") + typed_after(P3, "3") + typed_after(P4, "1") +
      typed_after(P5, "1") + typed_after(P6, "0") + typed_after(P7, "0.25") + typed_after(MENU, "1") +
      typed_after(P9, "0") + typed_after(P10, "1") + typed_after(P11, "1") + typed_after(P13, "n") +
      typed_after(worked_report(" 2.0000") + BLOCK + Lines{"Enter a Character to Continue "}, "") +
      piped({" Stopping for final time"}, NORMAL_STOP);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.status, 0);
}

}  // namespace
