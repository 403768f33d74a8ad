#include "plot/plot_program.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/program_files.h"
#include "plot/comparison.h"
#include "plot/curve_choice.h"
#include "plot/figures.h"
#include "plot/output_reader.h"
#include "plot/params_match.h"
#include "plot/params_reader.h"
#include "plot/run_caption.h"
#include "figure/svg_figure.h"

namespace ade1d {

namespace {

constexpr int REFUSED = 2;
constexpr const char* PROGRAM = "ade1d-plot";
// The rows go to their file in pieces of about this size.
constexpr std::size_t CSV_PIECE = std::size_t{1} << 20;

constexpr const char* USAGE =
    "usage: ade1d-plot RUN.out [-o FIGURE.svg] [--params RUN.in] [--csv TABLE.csv] [--at X]\n"
    "                  [--times T1,T2,... | --all]\n"
    "  RUN.out          an output file written by ade1d; one that ends without its final\n"
    "                   message is drawn up to its last complete block\n"
    "  -o FIGURE.svg    the profile figure (default: RUN.out with .svg for its extension)\n"
    "  --params RUN.in  the run's input parameter file: exact times, the scheme in the caption,\n"
    "                   the exact solution as dashed curves, and a table of the differences\n"
    "                   on standard output\n"
    "  --csv TABLE.csv  with --params: one row per printed point and time\n"
    "  --at X           also the breakthrough curve at the printed point nearest to X,\n"
    "                   in FIGURE-breakthrough.svg\n"
    "  --times T1,...   the profiles at the printed times nearest to these (default: 8 spread\n"
    "                   over the run, the first and the last among them)\n"
    "  --all            the profiles at every printed time\n"
    "  --help           this text\n"
    "  --version        the version\n";

struct Options {
  std::string output_file;
  std::string figure_file;
  std::string params_file;
  std::string csv_file;
  bool at_given = false;
  double at = 0.0;
  CurveChoice choice;
  bool help = false;
  bool version = false;
};

int refuse(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", PROGRAM, message.c_str());
  return REFUSED;
}

int refuse_usage(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n%s", PROGRAM, message.c_str(), USAGE);
  return REFUSED;
}

std::string default_figure(const std::string& output_file) {
  const std::size_t slash = output_file.find_last_of('/');
  const std::size_t dot = output_file.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return output_file.substr(0, dot) + ".svg";
  return output_file + ".svg";
}

bool read_number(const std::string& text, double& v) {
  char* end = nullptr;
  v = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(v);
}

// "0.1,0.5,2" as times; false for an empty list or anything that is not a number.
bool read_times(const std::string& text, std::vector<double>& times) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = text.find(',', at);
    double t = 0.0;
    if (!read_number(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at), t)) return false;
    times.push_back(t);
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}

// Parses the command line into options; false after a usage error, printed, with status set.
bool parse_options(int argc, char** argv, Options& o, int& status) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto usage_error = [&](const std::string& message) {
    status = refuse_usage(message);
    return false;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    std::string text;
    const auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = std::string(args[++i]);
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
      return true;
    }
    if (a == "--version") {
      o.version = true;
      return true;
    }
    if (a == "-o" || a == "--params" || a == "--csv") {
      std::string& into = a == "-o" ? o.figure_file : a == "--params" ? o.params_file : o.csv_file;
      if (!value(into)) return usage_error(std::string(a) + " needs a file name");
    } else if (a == "--at") {
      if (!value(text) || !read_number(text, o.at) || o.at < 0.0 || o.at > 1.0) {
        return usage_error("--at needs a distance from 0 to 1");
      }
      o.at_given = true;
    } else if (a == "--times") {
      if (!value(text) || !read_times(text, o.choice.times)) {
        return usage_error("--times needs printed times such as 0.1,0.5,2");
      }
    } else if (a == "--all") {
      o.choice.all = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("unknown option " + std::string(a));
    } else if (o.output_file.empty()) {
      o.output_file = std::string(a);
    } else {
      return usage_error("more than one output file given");
    }
  }
  if (o.output_file.empty()) return usage_error("no output file of ade1d given");
  if (!o.csv_file.empty() && o.params_file.empty()) return usage_error("--csv needs --params");
  if (o.choice.all && !o.choice.times.empty()) return usage_error("--times and --all choose the curves both");
  if (o.figure_file.empty()) o.figure_file = default_figure(o.output_file);
  return true;
}

int write_out(std::string_view text) {
  std::string error;
  if (write_standard_output(text, error)) return 0;
  return refuse("standard output: cannot be written: " + error);
}

// The run's parameters, read and checked against the output's report.
bool read_parameters(const Options& o, const RunOutput& out, ProblemParameters& p, std::string& message) {
  std::string text;
  if (!read_input_file(o.params_file, text, message)) return false;
  bool restricted = false;
  ReadError e = read_run_parameters(text, p, restricted);
  if (e.line) {
    message =
        o.params_file + ", line " + std::to_string(e.line) + ": not an input parameter file of ade1d: " + e.message;
    return false;
  }
  if (e = check_params_match(p, restricted, out); e.line) {
    message = o.output_file + ", line " + std::to_string(e.line) + ": not the output of " + o.params_file + ": " +
              e.message;
    return false;
  }
  return true;
}

// The rows, a block at a time, into their staged file.
bool stage_rows(OutputSet& set, const Options& o, const RunOutput& out, const Comparison& c, std::string& error) {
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
  Options o;
  int status = 0;
  if (!parse_options(argc, argv, o, status)) return status;
  if (o.help) return write_out(USAGE);
  if (o.version) return write_out(version_line(PROGRAM) + "\n");
  const std::string breakthrough_file = o.at_given ? breakthrough_path(o.figure_file) : "";
  const std::string overlap =
      overlapping_output({o.output_file, o.params_file}, {o.figure_file, breakthrough_file, o.csv_file});
  if (!overlap.empty()) return refuse(overlap);

  // Everything is read and checked before anything is written.
  std::string message;
  RunOutput out;
  if (!read_run_output_file(o.output_file, out, message)) return refuse(message);
  ProblemParameters p;
  const bool with_parameters = !o.params_file.empty();
  if (with_parameters && !read_parameters(o, out, p, message)) return refuse(message);
  const Comparison c = with_parameters ? compare_with_exact(out, p) : compare_without_parameters(out);
  if (!out.complete) {
    std::fprintf(stderr, "%s: %s, line %d: %s\n", PROGRAM, o.output_file.c_str(), out.end_line,
                 partial_output_warning(out, c).c_str());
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
