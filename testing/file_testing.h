// Test support that needs no built program: temporary folders that go when the test
// program ends, and whole files read and written.
#pragma once
#include <string>
#include <vector>

// A fresh empty directory under /tmp, for one test; removed when the test program ends.
std::string make_temp_dir();

// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::string& path);
// Creates or replaces the file with exactly these bytes; aborts on failure.
void write_file(const std::string& path, const std::string& bytes);
// The names in a directory, sorted: what a run left there.
std::vector<std::string> files_in(const std::string& dir);
