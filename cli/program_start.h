// How a companion program answers its command line before any work: --help and --version
// on standard output, a usage error on standard error, each with its exit status.
#pragma once
#include <string_view>

#include "cli/diagnostic.h"
#include "cli/options.h"

namespace ade1d {

// Writes "PROGRAM: message" on one line (the diagnostic formatted, escaped) to standard
// error: how a companion program reports a refusal, a failure or a warning.
void report_fault(std::string_view program, const Diagnostic& fault);

// Writes "PROGRAM: message" as report_fault does, then the usage, to standard error;
// returns EXIT_REFUSED.
int refuse_usage(const OptionTable& table, const Diagnostic& fault);

// Writes the usage (help) or the version line to standard output; returns EXIT_DONE, or
// EXIT_REFUSED after "PROGRAM: standard output: cannot be written: reason" on standard
// error when it could not be written.
int answer_help_or_version(const OptionTable& table, bool help);

}  // namespace ade1d
