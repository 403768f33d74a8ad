// Whole runs of the program: the parameter file read, the report, the profile blocks on
// their schedule and the final message, compared byte for byte in the output file and,
// for a run on the terminal, in everything the terminal shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/process_testing.h"

namespace {

// Records as a file holds them: each followed by carriage return and line feed.
std::string file_lines(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r + "\r\n";
  return bytes;
}

// The time record group of a block, from its G10.3 and I6 fields.
std::vector<std::string> time_records(const std::string& time_field, const std::string& steps_field) {
  return {"", "", "", " Time=" + time_field + std::string(5, ' ') + " Number of time steps=" + steps_field, ""};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The channel dialog typed on the console: parameters from run.in, results to run.out.
constexpr const char* FILE_TO_FILE = "n\nrun.in\nn\nn\nrun.out\n";

struct FileRun {
  const char* name;
  std::string parameters;            // the input file, one value a line
  std::vector<std::string> records;  // the whole output file
};

std::string run_file_to_file(const FileRun& c) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/run.in", c.parameters);
  const RunResult r = run_ade1d({.input = FILE_TO_FILE, .cwd = dir});
  EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
  EXPECT_EQ(r.err, "") << c.name;
  return read_file(dir + "/run.out");
}

TEST(WholeRun, WritesTheReportBlocksAndFinalMessageToTheOutputFile) {
  const std::vector<std::string> report_head = {
      " Inlet Boundry Concentraion=   1.00",  " Initial Concentration     =    .00",
      " Distance Increment (dx)   =   .500",  " Number of Grid Points (ir)=      3",
      " Time Increment (dt)       = 1.0000",  " Finish Time               =    1.0",
      " Reaction Rate             =   .000",  " Dispersion Coeffecient    =  .25000E+00"};
  const std::vector<std::string> report_tail = {" Print Interval            = 1.0000",
                                                " Plotting Increment        = 1.0000"};
  const std::vector<FileRun> cases = {
      // One fully implicit step on three points: (1, 0, 0) becomes (1, 3/7, 2/7).
      {"method 1", "1\n0\n3\n1\n1\n0\n0.25\n1\n0\n1\n1\n1\nn\n",
       report_head + std::vector<std::string>{" Velocity                  =  .00000E+00"} + report_tail +
           std::vector<std::string>{" Peclet Number             =   .000"} + time_records("  1.00    ", "     1") +
           std::vector<std::string>{"    1.0000        .42857        .28571    ", "  Stopping for final time"}},
      // One characteristic step, the velocity dx / dt: (1, 0, 0) becomes (1, 0.8, 0.4).
      {"method 2", "1\n0\n3\n1\n1\n0\n0.25\n2\n1\n1\nn\n",
       report_head + std::vector<std::string>{" Velocity                  =  .50000E+00"} + report_tail +
           std::vector<std::string>{" Peclet Number             =  1.000"} + time_records("  1.00    ", "     1") +
           std::vector<std::string>{"    1.0000        .80000        .40000    ", "  Stopping for final time"}},
      // Restricted printing on 100 points: points 1, 11, ..., 91, the outlet not shown.
      // Nothing moves the profile (no dispersion, velocity or reaction), so the blocks of
      // steps 1 and 2 and the final block of step 3 show the initial values.
      {"restricted", "1\n0.5\n100\n0.1\n0.3\n0\n0\n1\n0\n1\n0.2\n0.1\ny\n",
       std::vector<std::string>{"  +++++++++ RESTRICTED PRINTING ++++++++ ",
                                "  Warning: the grid points (both time and space)",
                                "  may not print at even intervals.", "  ",
                                " Inlet Boundry Concentraion=   1.00", " Initial Concentration     =    .50",
                                " Distance Increment (dx)   =   .010", " Number of Grid Points (ir)=    100",
                                " Time Increment (dt)       =  .1000", " Finish Time               =     .3",
                                " Reaction Rate             =   .000", " Dispersion Coeffecient    =  .00000E+00",
                                " Velocity                  =  .00000E+00", " Print Interval            =  .2000",
                                " Plotting Increment        =  .1000", " Peclet Number             =    NaN"} +
           time_records("  .100    ", "     1") +
           std::vector<std::string>{"    1.0000        .50000        .50000        .50000        .50000    ",
                                    "    .50000        .50000        .50000        .50000        .50000    "} +
           time_records("  .200    ", "     2") +
           std::vector<std::string>{"    1.0000        .50000        .50000        .50000        .50000    ",
                                    "    .50000        .50000        .50000        .50000        .50000    "} +
           time_records("  .300    ", "     3") +
           std::vector<std::string>{"    1.0000        .50000        .50000        .50000        .50000    ",
                                    "    .50000        .50000        .50000        .50000        .50000    ",
                                    "  Stopping for final time"}},
  };
  for (const FileRun& c : cases) EXPECT_EQ(run_file_to_file(c), file_lines(c.records)) << c.name;
}

// A console run on the terminal: the dialog, the report, a pause after the blocks of steps 1
// and 2 and none after the final block of step 3. Each typed line is echoed with a bare LF.
TEST(WholeRun, OnTheTerminalPausesAfterEveryScheduledBlockAndNotAfterTheFinalOne) {
  const std::string typed = "y\ny\n1\n0\n3\n1\n3\n0\n0.25\n1\n0\n1\n2\nn\n\n\n";
  const std::string shown =
      "DO YOU WANT CONSOLE INPUT (Y) ?\r\ny\n"
      "DO YOU WANT CONSOLE OUTPUT (Y) ?\r\ny\n"
      "Enter the inlet boundry value \r\n1\n"
      "Enter the intial condition \r\n0\n"
      "Enter the number of grid points\r\nThe number must be less than 100  \r\n3\n"
      "Enter the time increment (delta t)  \r\n1\n"
      "Enter the finish time (time max)  \r\n3\n"
      "Enter the reaction rate constant   \r\n0\n"
      "Enter the dispersion coefficient   \r\n0.25\n"
      "1 = Generalized Crank Nicholson Method\r\n2 = Characteristic Averaging Mehtod\r\n\r\n1\n"
      "Enter the velocity  \r\n0\n"
      "Enter the Generalized Crank Nicholson Parameter\r\n( 0 to 1 )\r\n\r\n1\n"
      "Enter the time printing increment   \r\n2\n"
      "Do you want me to restrict the spatial  printing (y or n)  \r\nn\n"
      "Inlet Boundry Concentraion=   1.00\r\n"
      "Initial Concentration     =    .00\r\n"
      "Distance Increment (dx)   =   .500\r\n"
      "Number of Grid Points (ir)=      3\r\n"
      "Time Increment (dt)       = 1.0000\r\n"
      "Finish Time               =    3.0\r\n"
      "Reaction Rate             =   .000\r\n"
      "Dispersion Coeffecient    =  .25000E+00\r\n"
      "Velocity                  =  .00000E+00\r\n"
      "Print Interval            = 2.0000\r\n"
      "Plotting Increment        = 6.0000\r\n"
      "Peclet Number             =   .000"
      // Step 1: every record's line ends when the next begins.
      "\r\n\r\n\r\n\r\nTime=  1.00          Number of time steps=     1\r\n"
      "\r\n   1.0000        .42857        .28571    "
      "\r\nEnter a Character to Continue \r\n\n"
      // Step 2: after the read no line is pending, so the first empty record sends nothing.
      "\r\n\r\n\r\nTime=  2.00          Number of time steps=     2\r\n"
      "\r\n   1.0000        .65306        .53061    "
      "\r\nEnter a Character to Continue \r\n\n"
      // Step 3, the final block: no pause.
      "\r\n\r\n\r\nTime=  3.00          Number of time steps=     3\r\n"
      "\r\n   1.0000        .78426        .69971    "
      "\r\n Stopping for final time"
      "\r\nStop - Program terminated.\r\n\r\n";
  const RunResult r = run_ade1d({.input = typed, .terminal = true});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, shown);
}

}  // namespace
