/*
 * Checks whether an output can come from a given parameter file, and returns the first difference
 * with its line in the output. The message, the notice and the report fields are compared first;
 * then the solver computes step 1 and its time and concentrations are compared with the first
 * block. Numbers are compared as rendered text, since the output holds just the printed digits.
 * Later blocks are not compared.
 */
#include "plot/params_match.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/channel_text.h"
#include "io/field_render.h"
#include "output/profile_records.h"
#include "problem/derived.h"
#include "problem/report_records.h"
#include "problem/time_rules.h"
#include "solver/solver_frame.h"
#include "solver/solver_state.h"

namespace ade1d {

namespace {

std::string rendered(const FieldSpec& field, float value) {
  std::string text;
  render_real(text, field, value);
  return text;
}

// A value the output reader took from a field, rendered again: the reader keeps NaN for a
// field that showed NaN, an infinity or asterisks, so such a field matches any of them.
bool same_field(const FieldSpec& field, const std::string& ours, double theirs) {
  // Rendering the number read puts both sides through the same rounding and layout, so a match
  // means the same printed digits, not the same binary value. An infinite time is not NaN and also
  // goes this way.
  if (!std::isnan(theirs)) return ours == rendered(field, static_cast<float>(theirs));
  const std::string_view text = trim_blanks(ours);
  return text == "NaN" || text == "Inf" || text == "-Inf" || text.find_first_not_of('*') == std::string_view::npos;
}

// A rendered value without the blanks of its field, after one blank.
std::string shown(const std::string& text) { return " " + std::string(trim_blanks(text)); }
// NaN stands for several printed forms that can no longer be told apart, so the message says "no
// number" instead of choosing one.
std::string shown(const FieldSpec& field, double value) {
  return std::isnan(value) ? std::string(" no number") : shown(rendered(field, static_cast<float>(value)));
}

Diagnostic check_report(const ProblemParameters& p, bool restricted, const RunOutput& out) {
  const bool gcn_message = p.method_code == 1 && gcn_theta_outside_range(p.gcn_theta);
  if (gcn_message != out.gcn_message) {
    return {{}, 1, gcn_message ? "the parameter file's weighting parameter would have written the GCN message"
                           : "the GCN message does not follow from the parameter file"};
  }
  if (restricted != out.restricted) {
    return {{}, out.report_line, restricted ? "the parameter file asks for restricted printing"
                                        : "the parameter file does not ask for restricted printing"};
  }
  for (int i = 0; i < REPORT_LINES; ++i) {
    const std::string field = report_value_text(p, i);
    const std::string& printed = out.report_fields[static_cast<std::size_t>(i)];
    if (field == printed) continue;
    std::string label(REPORT[static_cast<std::size_t>(i)].label);
    while (!label.empty() && (label.back() == ' ' || label.back() == '=')) label.pop_back();
    // No blanks are added around the label and the values, because they bring their own leading
    // ones.
    return {{}, out.report_line + i, "the parameter file gives" + label + " =" + field + ", the output" + printed};
  }
  return {};
}

// Step 1 from the parameter file, by the solver's own frame: the output's first block is
// always the profile after step 1.
Diagnostic check_first_block(const ProblemParameters& p, const RunOutput& out) {
  // The solver is run with p.ir, so a grid size that does not fit must return before the state is
  // set up.
  if (out.blocks.empty() || !grid_size_fits(p.ir)) return {};
  const ProfileBlock& block = out.blocks.front();
  const int32_t step = 1;
  const std::string time = rendered(TIME_FIELD, step_time(step, p.dt));
  if (!same_field(TIME_FIELD, time, block.printed_time)) {
    return {{}, block.line, "the parameter file gives the first block's time" + shown(time) + ", the output" +
                            shown(TIME_FIELD, block.printed_time)};
  }
  SolverState s;
  init_profile(s, p);
  setup_scheme(s, p);
  // The step goes from the level of step 1 to that of step 2, and the latter holds the profile
  // printed in the first block.
  advance_step(s, p, time_level(step), time_level(step + 1));
  const GridVector& level = s.profile.level[static_cast<std::size_t>(time_level(step + 1))];
  const int first_value_line = block.line + 1 + EMPTY_RECORDS_AFTER_TIME;
  for (std::size_t k = 0; k < block.values.size() && k < out.points.size(); ++k) {
    const int32_t point = out.points[k];
    // Grid points count from 1 and index the level directly, without an offset.
    const std::string value = rendered(VALUE_FIELD, level[static_cast<std::size_t>(point)]);
    if (same_field(VALUE_FIELD, value, block.values[k])) continue;
    return {{}, first_value_line + static_cast<int>(k) / VALUES_PER_RECORD,
            "the parameter file gives the concentration" + shown(value) + " at grid point " + std::to_string(point) +
                " after step 1, the output" + shown(VALUE_FIELD, block.values[k])};
  }
  return {};
}

}  // namespace

// The report goes first so that a differing parameter is named itself, not through a concentration
// it changes.
Diagnostic check_params_match(const ProblemParameters& p, bool restricted, const RunOutput& out) {
  if (Diagnostic e = check_report(p, restricted, out); failed(e)) return e;
  return check_first_block(p, out);
}

}  // namespace ade1d
