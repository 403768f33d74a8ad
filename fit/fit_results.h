// A whole fit as ade1d-fit makes it, as values: the starting values read off the data, the
// outcome of the global stage, what the values are worth and the verdict, for the program's
// report and outputs and for callers that take the results as they are.
#pragma once
#include <string>

#include "fit/fit_report.h"

namespace ade1d {

struct FitResults {
  ModelParameters start;     // where the global stage started
  FitOutcome outcome;        // not produced: no values, its error says why
  FitStatistics statistics;  // of a produced outcome
  std::string trouble;       // fit_trouble: "" for a fit to trust
  bool stopped = false;      // the setup's stop flag ended the fit: its values are not to be used
};

// "" when the observations can determine the setup's fitted parameters, else why not:
// "3 observations cannot determine 3 fitted parameters; a fit needs more observations
// than parameters".
std::string too_few_observations(const Observations& o, const FitSetup& s);

// The fit of the setup to observations that too_few_observations accepts. A stopped fit
// has no statistics.
FitResults fit_results(const Observations& o, const FitSetup& s);

// The report's view of produced results; it points into its arguments, which must outlive it.
FitReport report_of(const FitResults& f, const std::string& data_name, const Observations& o, const FitSetup& s);

}  // namespace ade1d
