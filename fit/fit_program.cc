/*
 * Carries one fit from the command line to the exit status. The program entry parses the options
 * and settles what can be refused without the data, then one Observations object is filled from
 * the data files and handed to the fit. The outputs asked for are staged in an OutputSet, the
 * report is printed, and only then are the staged files committed. Helpers report upward by a
 * message, where an empty string means success, or by a Diagnostic, and the callers turn either
 * into a status.
 */
#include "fit/fit_program.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/program_output.h"
#include "cli/exit_status.h"
#include "cli/program_files.h"
#include "cli/program_start.h"
#include "cli/temporary_guard.h"
#include "fit/fit_figure.h"
#include "fit/fit_json.h"
#include "fit/fit_options.h"
#include "fit/fit_results.h"
#include "fit/run_file.h"
#include "io/channel_text.h"

namespace ade1d {

namespace {

constexpr const char* PROGRAM = "ade1d-fit";

// One line, whatever a name or a value in the message holds (see format_diagnostic).
int refuse(const std::string& message) {
  // The message already names its file and line where it has them, so the Diagnostic's own are
  // left empty and 0.
  report_fault(PROGRAM, {"", 0, message});
  return EXIT_REFUSED;
}

int write_out(const std::string& text) {
  const Diagnostic fault = write_standard_output(text);
  return failed(fault) ? refuse(format_diagnostic(fault)) : 0;
}

// The data files as the report names them: "a.csv", "a.csv and b.csv", "a.csv, b.csv and c.csv".
std::string data_name(const FitOptions& o) {
  std::string s;
  for (std::size_t i = 0; i < o.data.size(); ++i) {
    if (i > 0) s += i + 1 == o.data.size() ? " and " : ", ";
    s += o.data[i].name;
  }
  return s;
}

// Takes the Diagnostic by value to fill in the file name, which read_observations is not given.
std::string where(const std::string& file, Diagnostic e) {
  e.file = file;
  return format_diagnostic(e);
}

// One unit from the options against the one the data's header gave; "" or the conflict.
std::string settle_unit(const std::string& given, const char* option, const char* quantity, std::string& unit) {
  // Without an option the header's unit stands, or stays empty. The comparison below is of the
  // exact text, so "h" and "hr" conflict.
  if (given.empty()) return "";
  if (!unit.empty() && unit != given) {
    return std::string("the data's header gives ") + quantity + " the unit " + quoted_text(unit) + ", " + option +
           " the unit " + quoted_text(given) + "; give one of them, or the same in both";
  }
  unit = given;
  return "";
}

// Reads and checks every data file into one set of observations; "" or the message of
// the refusal.
std::string read_data(const FitOptions& o, Observations& observations) {
  const ColumnModel& m = o.setup.model;
  bool x_used = false;  // --x placed a file
  for (const DataFile& f : o.data) {
    std::string text;
    if (const Diagnostic fault = read_input_file(f.name, text); failed(fault)) return format_diagnostic(fault);
    const DataLayout layout{m.length, m.semi_infinite, two_column_position(o, f)};
    Observations one;
    if (const Diagnostic e = read_observations(text, layout, one); failed(e)) return where(f.name, e);
    if (one.has_positions && f.x) return f.name + ": the data has a column x; @X is for data without one";
    // --x counts as used only for a file with neither a column x nor its own @X. With "obs.csv@1
    // --x 1" this stays false and the check after the loop refuses.
    x_used = x_used || (!one.has_positions && !f.x && o.x);
    if (const std::string e = append_observations(observations, one); !e.empty()) return f.name + ": " + e;
  }
  if (o.x && !x_used) {
    return data_name(o) + ": --x placed no data: each file has a column x or its own @X";
  }
  DataUnits& u = observations.units;
  // The list is built before the loop body runs, so all three units are settled before the first
  // conflict, in the order x, t, c, is returned. The caller drops the observations then.
  for (const std::string& e : {settle_unit(o.length_unit, "--units", "x", u.length),
                               settle_unit(o.time_unit, "--units", "t", u.time),
                               settle_unit(o.concentration_unit, "--conc-unit", "c", u.concentration)}) {
    if (!e.empty()) return e;
  }
  // Counted over the joined set, so files too short on their own can be enough together.
  const std::string too_few = too_few_observations(observations, o.setup);
  return too_few.empty() ? "" : data_name(o) + ": " + too_few;
}

// Every output asked for, staged; the fault of the first that cannot be made. The
// parameter file's grid goes to grid. A fit that failed hands no values to ade1d: its
// JSON and figure show what went wrong, but no parameter file is written.
Diagnostic stage_all(const FitOptions& o, const FitReport& r, bool trusted, OutputSet& set, RunGrid& grid) {
  // The run ends at the latest observed time and is given the deepest observed position. Both
  // maxima are dereferenced at once, so there must be at least one observation.
  if (!o.params_file.empty() && trusted) {
    const double finish = *std::max_element(r.observations->t.begin(), r.observations->t.end());
    const double deepest = *std::max_element(r.observations->x.begin(), r.observations->x.end());
    std::string text;
    if (Diagnostic fault = run_parameter_file({o.setup.model, r.outcome->values, finish, o.points, deepest}, text, &grid);
        failed(fault)) {
      // The call above is not told where its text will go, so the fault gets the file name here.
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
  const FitResults f = fit_results(observations, o.setup);
  // Without values there is nothing to report or stage, so only the error is printed.
  if (!f.outcome.produced) {
    report_fault(PROGRAM, {"", 0, f.outcome.error});
    return EXIT_FAILED;
  }
  const FitReport r = report_of(f, data_name(o), observations, o.setup);
  std::string report = fit_report_text(r, o.table);
  // Empty for a good fit. Otherwise the fit has values, which are still reported, but the status
  // will be EXIT_FAILED.
  const std::string& trouble = f.trouble;
  OutputSet set;
  RunGrid grid;
  if (const Diagnostic fault = stage_all(o, r, trouble.empty(), set, grid); failed(fault)) {
    discard_outputs(set);
    return refuse(format_diagnostic(fault));
  }
  // This line must wait for stage_all, which fills grid.summary.
  if (!o.params_file.empty()) {
    report += trouble.empty() ? "run: " + o.params_file + " has " + grid.summary + "\n"
                              : "run: " + o.params_file + " is not written: the fit failed\n";
  }
  // Printed text cannot be taken back but staged files can be discarded, so the report goes out
  // before the commit. A closed standard output then leaves no output file behind.
  if (const int status = write_out(report); status != 0) {
    discard_outputs(set);
    return status;
  }
  if (const Diagnostic fault = commit_outputs(set); failed(fault)) return refuse(format_diagnostic(fault));
  if (trouble.empty()) return 0;
  report_fault(PROGRAM, {"", 0, trouble});
  return EXIT_FAILED;
}

}  // namespace

int run_fit_program(int argc, char** argv) {
  ignore_write_signals();
  remove_temporaries_on_signals();
  FitOptions o;
  // The views point into argv, and argv + 1 skips the program's name.
  const Diagnostic fault = parse_fit_options(std::vector<std::string_view>(argv + 1, argv + argc), o);
  if (failed(fault)) return refuse_usage(FIT_OPTION_TABLE, fault);
  if (o.help || o.version) return answer_help_or_version(FIT_OPTION_TABLE, o.help);
  std::vector<std::string> inputs;
  for (const DataFile& f : o.data) inputs.push_back(f.name);
  // An output may be neither an input nor another output under a different spelling, such as
  // r.json and ./r.json. This is settled before any data is read.
  const Diagnostic overlap = overlapping_output(inputs, {o.params_file, o.json_file, o.figure_file});
  if (failed(overlap)) return refuse(format_diagnostic(overlap));
  const Diagnostic unwritable = refused_output({o.params_file, o.json_file, o.figure_file});
  if (failed(unwritable)) return refuse(format_diagnostic(unwritable));
  // Asked only with --params-out: a pulse or a lag can be fitted, but not handed on to ade1d.
  if (const std::string no_run = o.params_file.empty() ? "" : run_file_refusal(o.setup); !no_run.empty()) {
    return refuse("--params-out: " + no_run);
  }
  Observations observations;
  if (const std::string refusal = read_data(o, observations); !refusal.empty()) return refuse(refusal);
  return fit_and_write(o, observations);
}

}  // namespace ade1d
