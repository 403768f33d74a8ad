// STUB: replaced by the parameter dialog.
#include "problem/parameter_dialog.h"
void read_grid_values(ProblemParameters&, const RunChannels&) {}
void read_method_values(ProblemParameters&, const RunChannels&) {}
void read_increments(ProblemParameters&, const RunChannels&) {}
void read_restriction_and_report(ProblemParameters&, const RunChannels&) {}
