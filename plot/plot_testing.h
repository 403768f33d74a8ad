// Test support for the plotting program: the example files, real runs of ade1d and of
// ade1d-plot in a temporary folder (through the end-to-end harness), and the check that a
// figure is well-formed XML.
#pragma once
#include <string>
#include <vector>

#include "e2e/process_testing.h"
#include "figure/xml_testing.h"

// The contents of examples/name.
std::string example_file(const std::string& name);

// ade1d run on the given parameter file text with output to a file; that file's contents.
std::string ade1d_output(const std::string& params);

// ade1d-plot run with the arguments in folder: its exit status, standard output and error.
RunResult run_plot(const std::string& folder, const std::vector<std::string>& arguments);
