#include "fit/fit_program.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/program_output.h"
#include "cli/program_files.h"
#include "cli/program_start.h"
#include "cli/temporary_guard.h"
#include "fit/fit_figure.h"
#include "fit/fit_json.h"
#include "fit/global_fit.h"
#include "fit/fit_options.h"
#include "fit/run_file.h"
#include "fit/start_values.h"

namespace ade1d {

namespace {

constexpr int TROUBLE = 1;
constexpr int REFUSED = 2;

int refuse(const std::string& message) {
  std::fprintf(stderr, "ade1d-fit: %s\n", message.c_str());
  return REFUSED;
}

int write_out(const std::string& text) {
  std::string error;
  if (write_standard_output(text, error)) return 0;
  return refuse("standard output: cannot be written: " + error);
}

std::string where(const std::string& file, const DataError& e) {
  return file + (e.line > 0 ? ", line " + std::to_string(e.line) : "") + ": " + e.message;
}

// Reads and checks the data; "" or the message of the refusal.
std::string read_data(const FitOptions& o, Observations& observations) {
  std::string text, error;
  if (!read_input_file(o.data_file, text, error)) return error;
  const ColumnModel& m = o.setup.model;
  DataLayout layout{m.length, m.semi_infinite, o.x};
  if (!o.x && !m.semi_infinite) layout.two_column_x = m.length;  // a breakthrough curve at the outlet
  if (const DataError e = read_observations(text, layout, observations); e.failed) return where(o.data_file, e);
  if (observations.has_positions && o.x) return o.data_file + ": the data has a column x; --x is for data without one";
  const std::size_t p = fitted_parameters(o.setup).size();
  if (observations.t.size() <= p) {
    return o.data_file + ": " + std::to_string(observations.t.size()) + " observations cannot determine " +
           std::to_string(p) + " fitted parameters; a fit needs more observations than parameters";
  }
  return "";
}

// Every output asked for, staged; false with the message when one cannot be made.
// The parameter file's grid goes to grid.
bool stage_all(const FitOptions& o, const FitReport& r, OutputSet& set, std::string& error, RunGrid& grid) {
  if (!o.params_file.empty()) {
    const double finish = *std::max_element(r.observations->t.begin(), r.observations->t.end());
    const double deepest = *std::max_element(r.observations->x.begin(), r.observations->x.end());
    std::string text;
    if (!run_parameter_file({o.setup.model, r.outcome->values, finish, o.points, deepest}, text, error, &grid)) {
      error = o.params_file + ": " + error;
      return false;
    }
    if (!stage_output(set, o.params_file, text, error)) return false;
  }
  if (!o.json_file.empty() && !stage_output(set, o.json_file, fit_json_text(r), error)) return false;
  return o.figure_file.empty() || stage_output(set, o.figure_file, render_svg(fit_figure(r)), error);
}

int fit_and_write(const FitOptions& o, const Observations& observations) {
  const ModelParameters start = starting_values(observations, o.setup);
  const FitOutcome outcome = global_fit(observations, o.setup, start);
  if (!outcome.produced) {
    std::fprintf(stderr, "ade1d-fit: %s\n", outcome.error.c_str());
    return TROUBLE;
  }
  const FitStatistics statistics = fit_statistics(observations, outcome);
  const FitReport r{o.data_file, &observations, &o.setup, &outcome, &statistics, &start};
  std::string report = fit_report_text(r, o.table);
  OutputSet set;
  std::string error;
  RunGrid grid;
  if (!stage_all(o, r, set, error, grid)) {
    discard_outputs(set);
    return refuse(error);
  }
  if (!o.params_file.empty()) report += "run: " + o.params_file + " has " + grid.summary + "\n";
  if (const int status = write_out(report); status != 0) {
    discard_outputs(set);
    return status;
  }
  if (!commit_outputs(set, error)) return refuse(error);
  const std::string trouble = fit_trouble(outcome, statistics);
  if (trouble.empty()) return 0;
  std::fprintf(stderr, "ade1d-fit: %s\n", trouble.c_str());
  return TROUBLE;
}

}  // namespace

int run_fit_program(int argc, char** argv) {
  ignore_write_signals();
  remove_temporaries_on_signals();
  FitOptions o;
  const Diagnostic fault = parse_fit_options(std::vector<std::string_view>(argv + 1, argv + argc), o);
  if (failed(fault)) return refuse_usage(FIT_OPTION_TABLE, fault);
  if (o.help || o.version) return answer_help_or_version(FIT_OPTION_TABLE, o.help);
  const std::string overlap = overlapping_output({o.data_file}, {o.params_file, o.json_file, o.figure_file});
  if (!overlap.empty()) return refuse(overlap);
  const std::string unwritable = refused_output({o.params_file, o.json_file, o.figure_file});
  if (!unwritable.empty()) return refuse(unwritable);
  if (const std::string no_run = o.params_file.empty() ? "" : run_file_refusal(o.setup); !no_run.empty()) {
    return refuse("--params-out: " + no_run);
  }
  Observations observations;
  if (const std::string refusal = read_data(o, observations); !refusal.empty()) return refuse(refusal);
  return fit_and_write(o, observations);
}

}  // namespace ade1d
