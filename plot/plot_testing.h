// Test support for the plotting program: the example files, real runs of ade1d and of
// ade1d-plot in a temporary folder, and a check that a text is well-formed XML.
#pragma once
#include <string>
#include <vector>

// The contents of examples/name.
std::string example_file(const std::string& name);

// A fresh empty folder, removed at the end of the test program.
std::string temporary_folder();

// The contents of a file, or "" when it cannot be read.
std::string file_contents(const std::string& path);

// ade1d run on the given parameter file text with output to a file; that file's contents.
std::string run_ade1d(const std::string& params);

// ade1d-plot run with the arguments (each quoted for the shell) in folder; its exit
// status, standard output and standard error.
struct PlotRun {
  int status = -1;
  std::string out;
  std::string err;
};
PlotRun run_plot(const std::string& folder, const std::vector<std::string>& arguments);

// "" when text is one well-formed XML element (with an optional declaration), else what is wrong.
std::string xml_problem(const std::string& text);
