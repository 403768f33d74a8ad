/*
 * Expands a grid of column experiments into cases, makes noisy data for each from known
 * parameters, fits it, and measures how far each known value lies outside the fitted intervals.
 * The sweep drives the rest: it takes the expanded cases in order, fits and judges one at a time,
 * and files each as refused, as succeeded, or as succeeded and wrong. Cases share nothing but the
 * counts, so the result of a case depends on its own parameters and seed.
 */
#include "fit/noisy_sweep_testing.h"

#include <cmath>
#include <cstdio>

#include "fit/fit_testing.h"
#include "fit/global_fit.h"
#include "fit/start_values.h"

namespace ade1d {

namespace {

// Text beyond 63 characters would be cut by snprintf, so the format should stay as short as the
// "%g" and "%.4g" used here.
std::string printed(const char* format, double a) {
  char text[64];
  std::snprintf(text, sizeof text, format, a);
  return text;
}

}  // namespace

std::vector<NoisyCase> noisy_cases(const NoisyFamily& family) {
  std::vector<NoisyCase> cases;
  for (const bool semi_infinite : family.semi_infinite) {
    for (const double peclet : family.peclet) {
      for (const double k : family.k) {
        for (const double pulse : family.pulse) {
          for (const int count : family.position_counts) {
            for (const double noise : family.noise) {
              NoisyCase c;
              c.model = {1.0, semi_infinite, true};
              c.truth = model_values(1.0, 1.0 / peclet, k, 1.0, 0.0, pulse);
              c.times = even_times(family.times, 3.0 + pulse);
              c.positions = count == 1 ? std::vector<double>{1.0} : std::vector<double>{0.3, 0.6, 1.0};
              c.noise = noise;
              // The size is read before the push, so the first case gets first_seed itself.
              // Reordering the loops, or adding a value to an inner list, shifts the seeds of
              // later cases and so changes their data.
              c.seed = family.first_seed + cases.size();
              c.what = "Pe " + printed("%g", peclet) + ", k " + printed("%g", k) + ", pulse " + printed("%g", pulse) +
                       ", " + std::to_string(count) + (count == 1 ? " position, " : " positions, ") +
                       (semi_infinite ? "semi-infinite" : "finite") + ", noise " + printed("%g", noise) + ", seed " +
                       std::to_string(c.seed);
              cases.push_back(c);
            }
          }
        }
      }
    }
  }
  return cases;
}

// With truth 5 and the interval [1, 2] the result is 3 / 1 = 3 widths. An interval of no width
// that misses the truth gives INFINITY, and so does one with a NaN end, because each test against
// NaN fails.
double widths_outside(double truth, double low, double high) {
  const double width = high - low;
  if (truth >= low && truth <= high) return 0.0;
  const double off = truth < low ? low - truth : truth - high;
  return width > 0.0 ? off / width : INFINITY;
}

NoisyFit fit_noisy_case(const NoisyCase& c) {
  const Observations o = model_observations(c.model, c.truth, c.times, c.positions, c.noise, c.seed);
  FitSetup s = setup_fitting(c.model, c.truth, {Parameter::v, Parameter::D, Parameter::k});
  // Only the pulse is marked as given, although the setup is built from the true values.
  s.given = {};
  s.given[static_cast<std::size_t>(Parameter::pulse)] = true;
  NoisyFit out{global_fit(o, s, starting_values(o, s)), {}, ""};
  if (!out.fit.produced) return out;
  out.statistics = fit_statistics(o, out.fit);
  const FitStatistics& st = out.statistics;
  if (!st.failure.empty()) return out;
  for (std::size_t j = 0; j < out.fit.fitted.size(); ++j) {
    const Parameter p = out.fit.fitted[j];
    const double truth = value_of(c.truth, p), estimate = value_of(out.fit.values, p);
    const double wald = widths_outside(truth, st.ci_low[j], st.ci_high[j]);
    // A fitted parameter without a profile interval is judged by its Wald interval alone.
    const bool has_profile = j < st.profile.size();
    const double profile = has_profile ? widths_outside(truth, st.profile[j].low, st.profile[j].high) : 0.0;
    // An interval [0.9, 1.0] counts as wrong only when the truth is below 0.7 or above 1.2.
    if (wald > WRONG_WIDTHS || !(profile <= WRONG_WIDTHS)) {
      out.wrong += std::string(out.wrong.empty() ? "" : "; ") + std::string(parameter_name(p)) + " = " +
                   printed("%.4g", estimate) + " [" + printed("%.4g", st.ci_low[j]) + ", " +
                   printed("%.4g", st.ci_high[j]) + "]" +
                   (has_profile ? ", profile [" + printed("%.4g", st.profile[j].low) + ", " +
                                      printed("%.4g", st.profile[j].high) + "]"
                                : std::string()) +
                   ", truth " + printed("%.4g", truth);
    }
  }
  return out;
}

bool refusal_has_hint(const std::string& failure) {
  // The blank after each word keeps "given" or "fixed" from passing as advice.
  for (const char* word : {"give ", "fix ", "measure ", "rescale "}) {
    if (failure.find(word) != std::string::npos) return true;
  }
  return false;
}

SweepCounts sweep_noisy_family(const NoisyFamily& family, bool echo) {
  SweepCounts counts;
  for (const NoisyCase& c : noisy_cases(family)) {
    const NoisyFit f = fit_noisy_case(c);
    ++counts.fits;
    // Without a produced fit the statistics were not computed, so the reason must come from the
    // fit's own error.
    const std::string failure = f.fit.produced ? f.statistics.failure : f.fit.error;
    if (!failure.empty()) {
      ++counts.refused;
      counts.refusals.push_back(c.what + ": " + failure);
      if (!refusal_has_hint(failure)) counts.unhinted.push_back(c.what + ": " + failure);
      if (echo) std::printf("refused  %s: %s\n", c.what.c_str(), failure.c_str());
      continue;
    }
    ++counts.succeeded;
    if (f.wrong.empty()) continue;
    ++counts.wrong;
    counts.wrong_cases.push_back(c.what + ": " + f.wrong);
    if (echo) std::printf("WRONG    %s: %s\n", c.what.c_str(), f.wrong.c_str());
  }
  return counts;
}

}  // namespace ade1d
