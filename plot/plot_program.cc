#include "plot/plot_program.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/program_output.h"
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

constexpr int REFUSED = 2;
constexpr const char* PROGRAM = "ade1d-plot";
// The rows go to their file in pieces of about this size.
constexpr std::size_t CSV_PIECE = std::size_t{1} << 20;

int refuse(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", PROGRAM, message.c_str());
  return REFUSED;
}

std::string default_figure(const std::string& output_file) {
  const std::size_t slash = output_file.find_last_of('/');
  const std::size_t dot = output_file.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return output_file.substr(0, dot) + ".svg";
  return output_file + ".svg";
}

int write_out(std::string_view text) {
  std::string error;
  if (write_standard_output(text, error)) return 0;
  return refuse("standard output: cannot be written: " + error);
}

// The run's parameters, read and checked against the output's report.
bool read_parameters(const PlotOptions& o, const RunOutput& out, ProblemParameters& p, std::string& message) {
  std::string text;
  if (!read_input_file(o.params_file, text, message)) return false;
  bool restricted = false;
  Diagnostic e = read_run_parameters(text, p, restricted);
  if (e.line) {
    message = format_diagnostic({o.params_file, e.line, "not an input parameter file of ade1d: " + e.message});
    return false;
  }
  if (e = check_params_match(p, restricted, out); e.line) {
    message = format_diagnostic({o.output_file, e.line, "not the output of " + o.params_file + ": " + e.message});
    return false;
  }
  return true;
}

// The rows, a block at a time, into their staged file.
bool stage_rows(OutputSet& set, const PlotOptions& o, const RunOutput& out, const Comparison& c, std::string& error) {
  if (!begin_output(set, o.csv_file, error)) return false;
  std::string piece = CSV_HEADER;
  for (std::size_t n = 0; n < out.blocks.size(); ++n) {
    piece += csv_rows(out, c, n);
    if (piece.size() < CSV_PIECE && n + 1 < out.blocks.size()) continue;
    if (!append_output(set, piece, error)) return false;
    piece.clear();
  }
  return (piece.empty() || append_output(set, piece, error)) && end_output(set, error);
}

}  // namespace

int run_plot_program(int argc, char** argv) {
  ignore_write_signals();
  remove_temporaries_on_signals();
  PlotOptions o;
  const Diagnostic fault = parse_plot_options(std::vector<std::string_view>(argv + 1, argv + argc), o);
  if (failed(fault)) return refuse_usage(PLOT_OPTION_TABLE, fault);
  if (o.help || o.version) return answer_help_or_version(PLOT_OPTION_TABLE, o.help);
  if (o.figure_file.empty()) o.figure_file = default_figure(o.output_file);
  const std::string breakthrough_file = o.at_given ? breakthrough_path(o.figure_file) : "";
  const std::string overlap =
      overlapping_output({o.output_file, o.params_file}, {o.figure_file, breakthrough_file, o.csv_file});
  if (!overlap.empty()) return refuse(overlap);
  const std::string unwritable = refused_output({o.figure_file, breakthrough_file, o.csv_file});
  if (!unwritable.empty()) return refuse(unwritable);

  // Everything is read and checked before anything is written.
  std::string message;
  RunOutput out;
  if (!read_run_output_file(o.output_file, out, message)) return refuse(message);
  ProblemParameters p;
  const bool with_parameters = !o.params_file.empty();
  if (with_parameters && !read_parameters(o, out, p, message)) return refuse(message);
  const Comparison c = with_parameters ? compare_with_exact(out, p) : compare_without_parameters(out);
  if (!out.complete) {
    const std::string warning = format_diagnostic({o.output_file, out.end_line, partial_output_warning(out, c)});
    std::fprintf(stderr, "%s: %s\n", PROGRAM, warning.c_str());
  }

  const RunCaption caption = run_caption(out, with_parameters ? &p : nullptr, c);
  const FigureRun run{out, c, caption, "ade1d: " + o.output_file.substr(o.output_file.find_last_of('/') + 1)};
  OutputSet files;
  std::string error;
  bool staged = stage_output(files, o.figure_file, render_svg(profile_figure(run, chosen_blocks(c.times, o.choice))),
                             error);
  if (staged && o.at_given) {
    const std::string breakthrough = render_svg(breakthrough_figure(run, nearest_point(c, o.at)));
    staged = stage_output(files, breakthrough_file, breakthrough, error);
  }
  if (staged && !o.csv_file.empty()) staged = stage_rows(files, o, out, c, error);
  if (!staged) {
    discard_outputs(files);
    return refuse(error);
  }
  if (!commit_outputs(files, error)) return refuse(error);
  // The files are whole before the table goes out: a reader of the table that stops early
  // (a pipe into head) costs the table, not the figures.
  return with_parameters ? write_out(comparison_table(out, p, c)) : 0;
}

}  // namespace ade1d
