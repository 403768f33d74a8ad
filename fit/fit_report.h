// The report of a fit on standard output, a table to read at a glance: each parameter
// with its estimate, standard error, t-value, 95 % confidence interval and unit; the
// correlations; the sums; a warning for each curve whose residuals keep one sign in long
// runs; how the iteration ended; optionally every observation.
#pragma once
#include <string>

#include "fit/fit_statistics.h"

namespace ade1d {

struct FitReport {
  std::string data_name;  // the data file as named on the command line
  const Observations* observations = nullptr;
  const FitSetup* setup = nullptr;
  const FitOutcome* outcome = nullptr;
  const FitStatistics* statistics = nullptr;
  const ModelParameters* start = nullptr;  // where the iteration started; none: not shown
};

// The whole report; with table, a row per observation: t, x, observed, fitted, residual.
std::string fit_report_text(const FitReport& r, bool table);

// One line on why the status is not 0, as fit_verdict gave it: "" for a fit to trust.
std::string fit_trouble(const FitOutcome& outcome, const FitStatistics& statistics);

// "v, D and k": the names joined for a sentence.
std::string names_in_words(const std::vector<Parameter>& parameters);

// The positions of the observations in words: "at x = 30", "at x = 0.3, 0.6 and 1",
// "at 12 positions from x = 0.1 to 1".
std::string positions_in_words(const Observations& o);

}  // namespace ade1d
