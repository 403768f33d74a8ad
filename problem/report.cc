/*
 * Writes the records that head a run's results, taking each text, label and field from the tables
 * of problem/report_records.h, so that wording and layout are changed there.
 */
#include "problem/report.h"

#include <array>

#include "io/record_format.h"
#include "problem/report_records.h"

namespace ade1d {

void write_gcn_message(int32_t out_unit) { write_free_text(out_unit, GCN_MESSAGE); }

void write_restriction_notice(int32_t out_unit) {
  for (const std::string_view record : RESTRICTED_NOTICE) write_free_text(out_unit, record);
}

void write_parameter_report(const ProblemParameters& p, int32_t out_unit) {
  // Built on the first call and kept; REPORT is constant, so the notation stays the same.
  static const RecordFormat report = parse_format(report_notation());
  std::array<FormatItem, REPORT_LINES> items;
  // The notation comes from the same rows in the same order, so item i meets field i.
  for (std::size_t i = 0; i < REPORT.size(); ++i) {
    items[i] = REPORT[i].integer != nullptr ? item(p.*REPORT[i].integer) : item(p.*REPORT[i].real);
  }
  write_formatted(out_unit, report, items);
}

}  // namespace ade1d
