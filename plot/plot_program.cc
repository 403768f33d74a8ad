/*
 * Runs in a fixed order: options, checks of the file names, reading, comparison, staging, commit,
 * and the table on standard output last. A failure up to the staging goes out through refuse or
 * refuse_usage with no output in place. The figures and rows are gathered in one OutputSet and
 * committed together, so a fault in the last of them holds back the first as well.
 */
#include "plot/plot_program.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/program_output.h"
#include "cli/exit_status.h"
#include "cli/program_files.h"
#include "cli/program_start.h"
#include "cli/temporary_guard.h"
#include "plot/comparison.h"
#include "plot/curve_choice.h"
#include "plot/figures.h"
#include "plot/output_reader.h"
#include "plot/params_match.h"
#include "plot/params_reader.h"
#include "plot/plot_options.h"
#include "plot/run_caption.h"
#include "figure/svg_figure.h"

namespace ade1d {

namespace {

constexpr const char* PROGRAM = "ade1d-plot";
// The rows go to their file in pieces of about this size.
constexpr std::size_t CSV_PIECE = std::size_t{1} << 20;

// Reports and gives the status in one step, so a caller can return it directly. Faults of the
// command line go through refuse_usage instead.
int refuse(const Diagnostic& fault) {
  report_fault(PROGRAM, fault);
  return EXIT_REFUSED;
}

std::string default_figure(const std::string& output_file) {
  const std::size_t slash = output_file.find_last_of('/');
  const std::size_t dot = output_file.find_last_of('.');
  // A dot counts as the start of an extension when it lies in the last part of the path:
  // "runs.d/a.out" gives "runs.d/a.svg", but "runs.d/a" gives "runs.d/a.svg" by appending.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return output_file.substr(0, dot) + ".svg";
  return output_file + ".svg";
}

int write_out(std::string_view text) {
  const Diagnostic fault = write_standard_output(text);
  return failed(fault) ? refuse(fault) : 0;
}

// The run's parameters, read and checked against the output's report.
Diagnostic read_parameters(const PlotOptions& o, const RunOutput& out, ProblemParameters& p) {
  bool restricted = false;
  Diagnostic e = read_run_parameters_file(o.params_file, p, restricted);
  if (failed(e)) return e;
  // The line is one of the output, so the fault names the output file in front and the parameter
  // file in the text: "run.out:2: not the output of other.in: ...".
  if (e = check_params_match(p, restricted, out); e.line) {
    return {o.output_file, e.line, "not the output of " + o.params_file + ": " + e.message};
  }
  return {};
}

// The rows, a block at a time, into their staged file.
Diagnostic stage_rows(OutputSet& set, const PlotOptions& o, const RunOutput& out, const Comparison& c) {
  if (Diagnostic fault = begin_output(set, o.csv_file); failed(fault)) return fault;
  std::string piece = CSV_HEADER;
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    piece += csv_rows(out, c, n);
    // Goes on collecting until the piece reaches CSV_PIECE or the last block is in, so a piece can
    // exceed that size by up to one block's rows.
    if (piece.size() < CSV_PIECE && n + 1 < out.blocks.size()) continue;
    if (Diagnostic fault = append_output(set, piece); failed(fault)) return fault;
    piece.clear();
  }
  // The last block has emptied the piece, so text is left here when there are no blocks at all:
  // the header alone.
  if (!piece.empty()) {
    if (Diagnostic fault = append_output(set, piece); failed(fault)) return fault;
  }
  return end_output(set);
}

}  // namespace

int run_plot_program(int argc, char** argv) {
  // With the signals ignored, a write that fails comes back as an error to report instead of
  // ending the program.
  ignore_write_signals();
  remove_temporaries_on_signals();
  PlotOptions o;
  Diagnostic fault = parse_plot_options(std::vector<std::string_view>(argv + 1, argv + argc), o);
  if (failed(fault)) return refuse_usage(PLOT_OPTION_TABLE, fault);
  if (o.help || o.version) return answer_help_or_version(PLOT_OPTION_TABLE, o.help);
  // Settled before the checks below, so that a default name is checked against the inputs like a
  // given one.
  if (o.figure_file.empty()) o.figure_file = default_figure(o.output_file);
  // An empty name stands for an output not asked for, here as in the options.
  const std::string breakthrough_file = o.at_given ? breakthrough_path(o.figure_file) : "";
  fault = overlapping_output({o.output_file, o.params_file}, {o.figure_file, breakthrough_file, o.csv_file});
  if (failed(fault)) return refuse(fault);
  if (fault = refused_output({o.figure_file, breakthrough_file, o.csv_file}); failed(fault)) return refuse(fault);

  // Everything is read and checked before anything is written.
  RunOutput out;
  if (fault = read_run_output_file(o.output_file, out); failed(fault)) return refuse(fault);
  ProblemParameters p;
  const bool with_parameters = !o.params_file.empty();
  if (with_parameters) {
    if (fault = read_parameters(o, out, p); failed(fault)) return refuse(fault);
  }
  const Comparison c = with_parameters ? compare_with_exact(out, p) : compare_without_parameters(out);
  // An output that ends early is a warning, not a refusal: the complete blocks are still drawn and
  // the status can be 0.
  if (!out.complete) {
    report_fault(PROGRAM, {o.output_file, out.end_line, partial_output_warning(out, c)});
  }

  const RunCaption caption = run_caption(out, with_parameters ? &p : nullptr, c);
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  const FigureRun run{out, c, caption, "ade1d: " + o.output_file.substr(o.output_file.find_last_of('/') + 1)};
  OutputSet files;
  // From here each step is tried if the ones before it succeeded, and the first fault drops
  // everything staged so far.
  fault = stage_output(files, o.figure_file, render_svg(profile_figure(run, chosen_blocks(c.times, o.choice))));
  if (!failed(fault) && o.at_given) {
    fault = stage_output(files, breakthrough_file, render_svg(breakthrough_figure(run, nearest_point(c, o.at))));
  }
  if (!failed(fault) && !o.csv_file.empty()) fault = stage_rows(files, o, out, c);
  if (failed(fault)) {
    discard_outputs(files);
    return refuse(fault);
  }
  if (fault = commit_outputs(files); failed(fault)) return refuse(fault);
  // The files are whole before the table goes out: a reader of the table that stops early
  // (a pipe into head) costs the table, not the figures.
  return with_parameters ? write_out(comparison_table(out, p, c)) : 0;
}

}  // namespace ade1d
