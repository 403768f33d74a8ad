/*
 * Sends faults and usage errors to standard error and requested help or version text to standard
 * output, and picks the exit status for each.
 */
#include "cli/program_start.h"

#include <string>

#include "cli/exit_status.h"
#include "cli/program_output.h"
#include "io/standard_error.h"

namespace ade1d {

void report_fault(std::string_view program, const Diagnostic& fault) {
  write_standard_error(std::string(program) + ": " + format_diagnostic(fault) + "\n");
}

int refuse_usage(const OptionTable& table, const Diagnostic& fault) {
  write_standard_error(std::string(table.program) + ": " + format_diagnostic(fault) + "\n" + usage_text(table));
  return EXIT_REFUSED;
}

int answer_help_or_version(const OptionTable& table, bool help) {
  // version_line ends without a newline, so one is added here.
  const std::string text = help ? usage_text(table) : version_line(table.program) + "\n";
  const Diagnostic fault = write_standard_output(text);
  if (!failed(fault)) return EXIT_DONE;
  report_fault(table.program, fault);
  // Help that could not be shown must not pass for success.
  return EXIT_REFUSED;  // nothing was done
}

}  // namespace ade1d
