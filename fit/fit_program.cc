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
  const Diagnostic fault = write_standard_output(text);
  return failed(fault) ? refuse(format_diagnostic(fault)) : 0;
}

std::string where(const std::string& file, const DataError& e) {
  return file + (e.line > 0 ? ", line " + std::to_string(e.line) : "") + ": " + e.message;
}

// Reads and checks the data; "" or the message of the refusal.
std::string read_data(const FitOptions& o, Observations& observations) {
  std::string text;
  if (const Diagnostic fault = read_input_file(o.data_file, text); failed(fault)) return format_diagnostic(fault);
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

// Every output asked for, staged; the fault of the first that cannot be made.
Diagnostic stage_all(const FitOptions& o, const FitReport& r, OutputSet& set) {
  if (!o.params_file.empty()) {
    const double finish = *std::max_element(r.observations->t.begin(), r.observations->t.end());
    std::string text;
    if (Diagnostic fault = run_parameter_file({o.setup.model, r.outcome->values, finish, o.points}, text);
        failed(fault)) {
      fault.file = o.params_file;
      return fault;
    }
    if (Diagnostic fault = stage_output(set, o.params_file, text); failed(fault)) return fault;
  }
  if (!o.json_file.empty()) {
    if (Diagnostic fault = stage_output(set, o.json_file, fit_json_text(r)); failed(fault)) return fault;
  }
  return o.figure_file.empty() ? Diagnostic{} : stage_output(set, o.figure_file, render_svg(fit_figure(r)));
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
  if (!o.params_file.empty() && o.setup.model.pulse) {
    report += "note: " + o.params_file + " holds the inlet for the whole run; ade1d has no pulse\n";
  }
  OutputSet set;
  if (const Diagnostic fault = stage_all(o, r, set); failed(fault)) {
    discard_outputs(set);
    return refuse(format_diagnostic(fault));
  }
  if (const int status = write_out(report); status != 0) {
    discard_outputs(set);
    return status;
  }
  if (const Diagnostic fault = commit_outputs(set); failed(fault)) return refuse(format_diagnostic(fault));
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
  const Diagnostic overlap = overlapping_output({o.data_file}, {o.params_file, o.json_file, o.figure_file});
  if (failed(overlap)) return refuse(format_diagnostic(overlap));
  const Diagnostic unwritable = refused_output({o.params_file, o.json_file, o.figure_file});
  if (failed(unwritable)) return refuse(format_diagnostic(unwritable));
  Observations observations;
  if (const std::string refusal = read_data(o, observations); !refusal.empty()) return refuse(refusal);
  return fit_and_write(o, observations);
}

}  // namespace ade1d
