#include "plot/plot_program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "plot/comparison.h"
#include "plot/figures.h"
#include "plot/output_reader.h"
#include "plot/params_reader.h"
#include "figure/svg_figure.h"

namespace {

constexpr int REFUSED = 2;

constexpr const char* USAGE =
    "usage: ade1d-plot RUN.out [-o FIGURE.svg] [--params RUN.in] [--csv TABLE.csv] [--at X]\n"
    "  RUN.out          an output file written by ade1d\n"
    "  -o FIGURE.svg    the profile figure (default: RUN.out with .svg for its extension)\n"
    "  --params RUN.in  the run's input parameter file: exact times, the exact solution as\n"
    "                   dashed curves, and a table of the differences on standard output\n"
    "  --csv TABLE.csv  with --params: one row per printed point and time\n"
    "  --at X           also the breakthrough curve at the printed point nearest to X,\n"
    "                   in FIGURE-breakthrough.svg\n"
    "  --help           this text\n";

struct Options {
  std::string output_file;
  std::string figure_file;
  std::string params_file;
  std::string csv_file;
  bool at_given = false;
  double at = 0.0;
};

int refuse(const std::string& message) {
  std::fprintf(stderr, "ade1d-plot: %s\n", message.c_str());
  return REFUSED;
}

int refuse_usage(const std::string& message) {
  std::fprintf(stderr, "ade1d-plot: %s\n%s", message.c_str(), USAGE);
  return REFUSED;
}

std::string default_figure(const std::string& output_file) {
  const std::size_t slash = output_file.find_last_of('/');
  const std::size_t dot = output_file.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return output_file.substr(0, dot) + ".svg";
  return output_file + ".svg";
}

// Parses the command line into options; an empty result is a usage error, printed.
bool parse_options(int argc, char** argv, Options& o, int& status, bool& help) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    const auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = std::string(args[++i]);
      return true;
    };
    if (a == "--help" || a == "-h") {
      help = true;
      return true;
    }
    std::string text;
    bool ok = true;
    if (a == "-o") {
      ok = value(o.figure_file);
    } else if (a == "--params") {
      ok = value(o.params_file);
    } else if (a == "--csv") {
      ok = value(o.csv_file);
    } else if (a == "--at") {
      ok = value(text);
      char* end = nullptr;
      o.at = ok ? std::strtod(text.c_str(), &end) : 0.0;
      ok = ok && end != text.c_str() && *end == '\0' && o.at >= 0.0 && o.at <= 1.0;
      if (!ok) {
        status = refuse_usage("--at needs a distance from 0 to 1");
        return false;
      }
      o.at_given = true;
    } else if (!a.empty() && a[0] == '-') {
      status = refuse_usage("unknown option " + std::string(a));
      return false;
    } else if (o.output_file.empty()) {
      o.output_file = std::string(a);
    } else {
      status = refuse_usage("more than one output file given");
      return false;
    }
    if (!ok) {
      status = refuse_usage(std::string(a) + " needs a file name");
      return false;
    }
  }
  if (o.output_file.empty()) {
    status = refuse_usage("no output file of ade1d given");
    return false;
  }
  if (!o.csv_file.empty() && o.params_file.empty()) {
    status = refuse_usage("--csv needs --params");
    return false;
  }
  if (o.figure_file.empty()) o.figure_file = default_figure(o.output_file);
  return true;
}

bool read_file(const std::string& name, std::string& text, std::string& error) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) {
    error = name + ": cannot be read: " + std::strerror(errno);
    return false;
  }
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  const int code = errno;
  std::fclose(f);
  if (failed) error = name + ": cannot be read: " + std::strerror(code);
  return !failed;
}

bool write_file(const std::string& name, const std::string& text, std::string& error) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  bool ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f != nullptr) ok = std::fclose(f) == 0 && ok;
  if (!ok) error = name + ": cannot be written: " + std::strerror(errno);
  return ok;
}

std::string at_line(const std::string& file, const ReadError& e) {
  return file + ", line " + std::to_string(e.line) + ": " + e.message;
}

}  // namespace

int run_plot_program(int argc, char** argv) {
  Options o;
  int status = 0;
  bool help = false;
  if (!parse_options(argc, argv, o, status, help)) return status;
  if (help) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  for (const std::string* written : {&o.figure_file, &o.csv_file}) {
    if (!written->empty() && (*written == o.output_file || *written == o.params_file)) return refuse(*written + ": would overwrite an input file");
  }

  // Everything is read and checked before anything is written.
  std::string text, error;
  if (!read_file(o.output_file, text, error)) return refuse(error);
  RunOutput out;
  if (const ReadError e = read_run_output(text, out); e.line) {
    return refuse(at_line(o.output_file, {e.line, "not an output file of ade1d: " + e.message}));
  }
  ProblemParameters p;
  Comparison c = compare_without_parameters(out);
  if (!o.params_file.empty()) {
    std::string params_text;
    if (!read_file(o.params_file, params_text, error)) return refuse(error);
    bool restricted = false;
    if (const ReadError e = read_run_parameters(params_text, p, restricted); e.line) {
      return refuse(at_line(o.params_file, {e.line, "not an input parameter file of ade1d: " + e.message}));
    }
    if (const ReadError e = check_against_report(p, restricted, out); e.line) {
      return refuse(at_line(o.output_file, {e.line, "not the output of " + o.params_file + ": " + e.message}));
    }
    c = compare_with_exact(out, p);
  }

  const std::string title = "ade1d: " + o.output_file.substr(o.output_file.find_last_of('/') + 1);
  const std::string figure = render_svg(profile_figure(out, c, title));
  std::string breakthrough;
  if (o.at_given) breakthrough = render_svg(breakthrough_figure(out, c, nearest_point(c, o.at), title));
  if (!write_file(o.figure_file, figure, error)) return refuse(error);
  if (o.at_given && !write_file(breakthrough_path(o.figure_file), breakthrough, error)) return refuse(error);
  if (!o.csv_file.empty() && !write_file(o.csv_file, comparison_csv(out, c), error)) return refuse(error);
  if (!o.params_file.empty()) std::fputs(comparison_table(out, p, c).c_str(), stdout);
  return 0;
}
