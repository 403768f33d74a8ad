// Reading what ade1d wrote to an output file: the GCN-parameter message and the restricted-
// printing notice when present, the twelve-line parameter report, the profile blocks and
// " Stopping for final time". Lines end in CR LF (a bare LF is taken too). An output
// without its final message (the run stopped, or is still running) is read up to its last
// complete block.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "cli/diagnostic.h"
#include "problem/report_records.h"

namespace ade1d {

// One profile block: the time record and the printed concentrations, NaN where the field
// shows "NaN", "Inf" or asterisks (a gap, not a value).
struct ProfileBlock {
  int line = 0;               // line of the time record in the file
  double printed_time = 0.0;  // the G10.3 time as printed; NaN or an infinity as printed
  int32_t step_count = -1;    // -1 when the I6 field shows asterisks
  std::vector<double> values;
};

struct RunOutput {
  bool gcn_message = false;  // " The GCN parameter must be between 0 and 1" came first
  bool restricted = false;   // the restricted-printing notice came before the report
  int report_line = 0;  // the line of the report's first record
  std::array<std::string, REPORT_LINES> report_fields;  // each report line after its label, as printed
  int32_t ir = 0;
  int32_t print_stride = 1;       // recovered from ir and the number of values in a block
  std::vector<int32_t> points;    // the grid point I of each printed value
  std::vector<ProfileBlock> blocks;
  bool complete = true;  // the final message came after the last block
  int end_line = 0;      // without it: the first line not read into a block (past the end: lines + 1)
};

// An output file is read within this size: ade1d writes about 1.5 MB per 1,000 blocks of
// 100 points, so this holds some 170,000 of them.
constexpr std::size_t MAX_RUN_OUTPUT_SIZE = std::size_t{1} << 28;

// Parses a whole output held in text; on an error out is left partly filled and must not be used.
Diagnostic read_run_output(std::string_view text, RunOutput& out);

// The same for a file, read a piece at a time. A fault of the file when it cannot be read
// (that of read_input_piece) or is not an output of ade1d, formatted
// "run.out:7: not an output file of ade1d: ..."; out must not be used then.
Diagnostic read_run_output_file(const std::string& name, RunOutput& out, std::size_t max_size = MAX_RUN_OUTPUT_SIZE);

// A real field as ade1d prints it, the report's or a time record's: the number, an infinity
// for "Inf" or "-Inf" (a time past the float range), NaN for "NaN" and for asterisks (a
// value too wide for its field). False for text ade1d does not write there.
bool read_printed_real(std::string_view field, double& value);

// The smallest stride s with (ir + s - 1) / s == count, or 0 when there is none.
int32_t stride_for_count(int32_t ir, int32_t count);

}  // namespace ade1d
