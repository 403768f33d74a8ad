// Test support for the plotting program: the example files, real runs of ade1d and of
// ade1d-plot in a temporary folder (through the end-to-end harness), and the check that a
// figure is well-formed XML.
#pragma once
#include <string>
#include <vector>

#include "e2e/process_testing.h"
#include "figure/xml_testing.h"
#include "plot/output_reader.h"
#include "problem/parameters.h"

namespace ade1d {

// The contents of examples/name.
std::string example_file(const std::string& name);

// ade1d run on the given parameter file text with output to a file; that file's contents.
std::string ade1d_output(const std::string& params);

// A run's output and its parameter file, both read; a failure to read fails the test.
struct ReadRun {
  RunOutput out;
  ProblemParameters p;
};
ReadRun read_run(const std::string& output, const std::string& params);
ReadRun read_example(const std::string& name);  // examples/name.out and name.in

// ade1d-plot run with the arguments in folder: its exit status, standard output and error.
RunResult run_plot(const std::string& folder, const std::vector<std::string>& arguments);

}  // namespace ade1d
