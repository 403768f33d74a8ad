/*
 * Runs a fit as a chain, from starting values through the global stage to statistics and verdict,
 * leaving early with what it has when no outcome is produced or the stop flag is set.
 */
#include "fit/fit_results.h"

#include "fit/global_fit.h"
#include "fit/start_values.h"

namespace ade1d {

std::string too_few_observations(const Observations& o, const FitSetup& s) {
  const std::size_t p = fitted_parameters(s).size();
  // Equal counts are refused too: 3 observations for 3 parameters leave n - p = 0, by which
  // fit_statistics divides.
  if (o.t.size() > p) return "";
  return std::to_string(o.t.size()) + " observations cannot determine " + std::to_string(p) +
         " fitted parameters; a fit needs more observations than parameters";
}

FitResults fit_results(const Observations& o, const FitSetup& s) {
  FitResults f;
  f.start = starting_values(o, s);
  f.outcome = global_fit(o, s, f.start);
  f.stopped = stopped(s);
  if (!f.outcome.produced || f.stopped) return f;
  f.statistics = fit_statistics(o, f.outcome);
  f.stopped = stopped(s);
  if (!f.stopped) f.trouble = fit_trouble(f.outcome, f.statistics);
  return f;
}

FitReport report_of(const FitResults& f, const std::string& data_name, const Observations& o, const FitSetup& s) {
  return {data_name, &o, &s, &f.outcome, &f.statistics, &f.start};
}

}  // namespace ade1d
