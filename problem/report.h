// The records that head the results on out_unit: the GCN-parameter message, the
// restricted-printing notice and the twelve-line parameter report (problem/report_records.h).
#pragma once
#include <cstdint>
#include "problem/parameters.h"

namespace ade1d {

// " The GCN parameter must be between 0 and 1", free-form.
void write_gcn_message(int32_t out_unit);

// The four records of the restricted-printing notice, free-form.
void write_restriction_notice(int32_t out_unit);

// The twelve labelled records of the run's values on out_unit, one value each.
void write_parameter_report(const ProblemParameters& p, int32_t out_unit);

}  // namespace ade1d
