#include "exact/equilibrium_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace ade1d {

namespace {

using Inlet = InletType;
using Observed = ObservedConcentration;

EquilibriumProblem problem(Inlet inlet, Observed observed, double pe, double k, double r = 1.0, double c_inlet = 1.0,
                           double c_initial = 0.0) {
  return {c_inlet, c_initial, 1.0, 1.0 / pe, k, r, inlet, observed};
}

// Times from the first arrival at x to the tail: about the front x / v, in its widths
// sqrt(2 D x / v^3), and well before and after it.
std::vector<double> arrival_times(double v, double d, double x) {
  const double front = x / v, width = std::sqrt(2.0 * d * x / (v * v * v));
  std::vector<double> times{0.05 * front, 3.0 * front, 10.0 * front};
  for (const double z : {-6.0, -2.0, -0.5, 0.0, 0.5, 2.0, 6.0})
    if (front + z * width > 0.0) times.push_back(front + z * width);
  return times;
}

TEST(EquilibriumForms, ConcentrationInletResidentIsTheSemiInfiniteSolution) {
  // Column Peclet numbers 0.1 to 1e6 (at x = 1), with an initial value and decay; the flux
  // inlet observed as flux is the same form.
  for (const double pe : {0.1, 1.0, 30.0, 1e3, 1e4, 1e6})
    for (const double k : {0.0, 0.6}) {
      const EquilibriumProblem p = problem(Inlet::concentration, Observed::resident, pe, k, 1.0, 1.0, 0.3);
      const PreparedEquilibrium resident = prepare_equilibrium(p);
      const PreparedEquilibrium flux =
          prepare_equilibrium(problem(Inlet::flux, Observed::flux_averaged, pe, k, 1.0, 1.0, 0.3));
      const TransportProblem exact{1.0, 0.3, 1.0, 1.0 / pe, k};
      for (const double x : {0.0, 0.02, 0.5, 1.0, 4.0})
        for (const double t : arrival_times(1.0, 1.0 / pe, std::max(x, 0.02))) {
          const double c = equilibrium_concentration(resident, x, t);
          EXPECT_NEAR(c, semi_infinite_concentration(exact, x, t), 1e-13)
              << "Pe " << pe << " k " << k << " x " << x << " t " << t;
          EXPECT_EQ(equilibrium_concentration(flux, x, t), c) << "Pe " << pe << " k " << k << " x " << x << " t " << t;
        }
    }
}

// The published forms as they are written, in long double, where their exponentials and
// erfc stay in range (v x / D up to 11000) and the weights of B, which grow like 1 / k, do
// not cancel more than long double holds: a unit step into a clean column, R = 1.
long double flux_inlet_resident(long double v, long double d, long double k, long double x, long double t) {
  const long double s = 2.0L * std::sqrt(d * t), u = std::sqrt(v * v + 4.0L * k * d);
  const long double ahead = std::erfc((x - u * t) / s) * std::exp((v - u) * x / (2.0L * d));
  if (k == 0.0L)
    return 0.5L * ahead + std::sqrt(v * v * t / (std::numbers::pi_v<long double> * d)) *
                              std::exp(-(x - v * t) * (x - v * t) / (4.0L * d * t)) -
           0.5L * (1.0L + v * x / d + v * v * t / d) * std::exp(v * x / d) * std::erfc((x + v * t) / s);
  return v / (v + u) * ahead + v / (v - u) * std::exp((v + u) * x / (2.0L * d)) * std::erfc((x + u * t) / s) +
         v * v / (2.0L * k * d) * std::exp(v * x / d - k * t) * std::erfc((x + v * t) / s);
}

long double concentration_inlet_flux(long double v, long double d, long double k, long double x, long double t) {
  const long double s = 2.0L * std::sqrt(d * t), u = std::sqrt(v * v + 4.0L * k * d);
  return (u + v) / (4.0L * v) * std::exp((v - u) * x / (2.0L * d)) * std::erfc((x - u * t) / s) -
         (u - v) / (4.0L * v) * std::exp((v + u) * x / (2.0L * d)) * std::erfc((x + u * t) / s) +
         std::sqrt(d / (std::numbers::pi_v<long double> * v * v * t)) *
             std::exp(-(x - v * t) * (x - v * t) / (4.0L * d * t) - k * t);
}

TEST(EquilibriumForms, MatchThePublishedFormsWhereTheyCanBeEvaluated) {
  // Both responses (without and with decay) of the two forms that are not A, against their
  // scale: 1 for B, (u + v) / 2v + sqrt(D / (pi v^2 t)) for the flux-averaged form.
  int compared = 0;
  for (const double pe : {0.1, 1.0, 10.0, 100.0, 1000.0})
    for (const double k : {0.6, 5.0})
      for (const double x : {0.0, 0.05, 0.5, 2.0}) {
        if (pe * x > 11000.0) continue;
        const double v = 0.5, d = v / pe;
        const PreparedEquilibrium b = prepare_equilibrium({1.0, 0.0, v, d, k, 1.0, Inlet::flux, Observed::resident});
        const PreparedEquilibrium f =
            prepare_equilibrium({1.0, 0.0, v, d, k, 1.0, Inlet::concentration, Observed::flux_averaged});
        for (const double t : arrival_times(v, d, std::max(x, 0.05))) {
          const UnitResponses rb = equilibrium_responses(b, x, t), rf = equilibrium_responses(f, x, t);
          const double u = std::sqrt(v * v + 4.0 * k * d);
          const double scale = (u + v) / (2.0 * v) + std::sqrt(d / (std::numbers::pi * v * v * t));
          EXPECT_NEAR(rb.without_decay, static_cast<double>(flux_inlet_resident(v, d, 0.0L, x, t)), 1e-13)
              << "Pe " << pe << " x " << x << " t " << t;
          EXPECT_NEAR(rb.with_decay, static_cast<double>(flux_inlet_resident(v, d, k, x, t)), 1e-13)
              << "Pe " << pe << " k " << k << " x " << x << " t " << t;
          EXPECT_NEAR(rf.without_decay, static_cast<double>(concentration_inlet_flux(v, d, 0.0L, x, t)), 1e-13 * scale)
              << "Pe " << pe << " x " << x << " t " << t;
          EXPECT_NEAR(rf.with_decay, static_cast<double>(concentration_inlet_flux(v, d, k, x, t)), 1e-13 * scale)
              << "Pe " << pe << " k " << k << " x " << x << " t " << t;
          ++compared;
        }
      }
  EXPECT_GT(compared, 200);
}

// dc/dx by the central difference of eighth order with step h.
double slope(const std::function<double(double)>& c, double x, double h) {
  static constexpr double weights[4] = {4.0 / 5.0, -1.0 / 5.0, 4.0 / 105.0, -1.0 / 280.0};
  double sum = 0.0;
  for (int i = 0; i < 4; ++i) sum += weights[i] * (c(x + (i + 1) * h) - c(x - (i + 1) * h));
  return sum / h;
}

TEST(EquilibriumForms, FluxAveragedIsTheResidentLessItsDispersiveGradient) {
  // c - (D / v) dc/dx of each inlet's resident form, the derivative by differences over a
  // twentieth of the front's width sqrt(2 D t / R) (or of x near the inlet): within 1e-10 of
  // the gradient's scale D / (v width) and of the inlet value. The flux inlet's flux-averaged
  // concentration is then the concentration inlet's resident one.
  for (const Inlet inlet : {Inlet::concentration, Inlet::flux})
    for (const double pe : {0.1, 2.0, 50.0, 1e3, 1e6})
      for (const double k : {0.0, 1e-10, 0.8})
        for (const double r : {1.0, 2.5}) {
          const PreparedEquilibrium resident =
              prepare_equilibrium(problem(inlet, Observed::resident, pe, k, r, 1.0, 0.3));
          const PreparedEquilibrium flux =
              prepare_equilibrium(problem(inlet, Observed::flux_averaged, pe, k, r, 1.0, 0.3));
          const auto c = [&](double t) {
            return [&, t](double x) { return equilibrium_concentration(resident, x, t); };
          };
          const double d = 1.0 / pe, weight = d;  // D / v, v = 1
          for (const double x : {0.01, 0.3, 1.0, 3.0})
            for (const double t : arrival_times(1.0 / r, d / r, x)) {
              const double width = std::sqrt(2.0 * d * t / r);
              const double h = 0.05 * std::min(width, 0.5 * x);
              const double expected = c(t)(x) - weight * slope(c(t), x, h);
              EXPECT_NEAR(equilibrium_concentration(flux, x, t), expected, 1e-10 * (1.0 + weight / width))
                  << (inlet == Inlet::flux ? "flux" : "concentration") << " Pe " << pe << " k " << k << " R " << r
                  << " x " << x << " t " << t;
            }
        }
}

TEST(EquilibriumForms, FluxInletHoldsItsConditionAndTheEquation) {
  for (const double pe : {0.1, 2.0, 40.0, 1e3, 1e5})
    for (const double k : {0.0, 1e-10, 1.5})
      for (const double r : {1.0, 2.5}) {
        const double v = 1.0, d = v / pe;
        const PreparedEquilibrium e = prepare_equilibrium(problem(Inlet::flux, Observed::resident, pe, k, r, 1.5, 0.4));
        const auto c = [&](double x, double t) { return equilibrium_concentration(e, x, t); };
        for (const double t : {0.02, 0.3, 1.0, 2.5, 6.0}) {
          // v c - D dc/dx = v c_inlet at the inlet, dc/dx one-sided of sixth order over a
          // fiftieth of the boundary layer D / u (u = sqrt(v^2 + 4kD)) and of the front's width.
          static constexpr double forward[7] = {-49.0 / 20.0, 6.0,       -15.0 / 2.0, 20.0 / 3.0,
                                                -15.0 / 4.0,  6.0 / 5.0, -1.0 / 6.0};
          const double u = std::sqrt(v * v + 4.0 * k * d);
          const double h = 0.02 * std::min(d / u, std::sqrt(2.0 * d * t / r));
          double c_x = 0.0;
          for (int i = 0; i < 7; ++i) c_x += forward[i] * c(i * h, t);
          c_x /= h;
          EXPECT_NEAR(v * c(0.0, t) - d * c_x, v * 1.5, 1e-9) << "Pe " << pe << " k " << k << " R " << r << " t " << t;
          // R dc/dt = D c'' - v c' - k c by central differences inside the column, against
          // the size of its terms.
          const double hx = std::min(1e-3, 0.05 * std::sqrt(2.0 * d * t / r)), ht = 1e-3 * t;
          for (const double x : {0.1, 0.45, 1.3}) {
            const double c_t = (c(x, t + ht) - c(x, t - ht)) / (2.0 * ht);
            const double c_1 = (c(x + hx, t) - c(x - hx, t)) / (2.0 * hx);
            const double c_2 = (c(x + hx, t) - 2.0 * c(x, t) + c(x - hx, t)) / (hx * hx);
            const double scale = std::fabs(r * c_t) + std::fabs(d * c_2) + std::fabs(v * c_1) + std::fabs(k * c(x, t));
            EXPECT_NEAR(r * c_t, d * c_2 - v * c_1 - k * c(x, t), 2e-3 * scale + 1e-5)
                << "Pe " << pe << " k " << k << " R " << r << " x " << x << " t " << t;
          }
        }
        // Long after the front the profile is steady: 2v / (u + v) e^((v - u) x / 2D).
        const double u = std::sqrt(v * v + 4.0 * k * d), x = 0.7;
        const double steady = 1.5 * 2.0 * v / (u + v) * std::exp(-2.0 * k * x / (u + v));
        EXPECT_NEAR(c(x, r * (50.0 + 400.0 * d)), steady, 1e-14) << "Pe " << pe << " k " << k << " R " << r;
      }
}

// The integral of f over [start, end] by Simpson's rule in ln t, on panels a thousandth
// wide: the front is sqrt(2 D / v x) wide in ln t, the rise at low Peclet numbers, where
// f grows like e^(-x^2 / 4Dt), about 0.1.
double time_integral(const std::function<double(double)>& f, double start, double end) {
  const int n = 2 * static_cast<int>(500.0 * std::log(end / start)) + 2;
  const double h = std::log(end / start) / n;
  const auto g = [&](int i) {
    const double t = start * std::exp(i * h);
    return f(t) * t;
  };
  double sum = g(0) + g(n);
  for (int i = 1; i < n; ++i) sum += (i % 2 == 1 ? 4.0 : 2.0) * g(i);
  return sum * h / 3.0;
}

TEST(EquilibriumForms, EffluentOfAPulseCarriesTheMassPutIn) {
  // The zeroth moment in time of the flux-averaged concentration at x after a unit pulse of
  // length T: T e^(-x (w - v) / 2D) for a flux inlet and (v + w) / 2v times that for a
  // concentration inlet, w = sqrt(v^2 + 4 D k) for R = 1 (the moments do not depend on R).
  // Without decay the first moment is T m + T^2 / 2, m the mean arrival: R x / v for a flux
  // inlet, R (x / v - D / v^2) for a concentration inlet.
  const double pulse = 0.4, x = 1.0, v = 1.0;
  const std::vector<InletLevel> history{{0.0, 1.0}, {pulse, 0.0}};
  for (const Inlet inlet : {Inlet::flux, Inlet::concentration})
    for (const double d : {0.5, 0.05, 0.005})
      for (const double k : {0.0, 0.3})
        for (const double r : {1.0, 3.0}) {
          const PreparedEquilibrium e = prepare_equilibrium({1.0, 0.0, v, d, k, r, inlet, Observed::flux_averaged});
          const auto c = [&](double t) { return equilibrium_history_concentration(e, history, x, t); };
          // From where e^(-(x - v t / R)^2 R / 4Dt) is below 1e-40 to where e^(-v^2 t / 4DR) is.
          double start = r * x / v;
          while ((x - v * start / r) * (x - v * start / r) * r / (4.0 * d * start) < 92.0) start *= 0.5;
          const double end = pulse + r * (x / v + 400.0 * d / (v * v));
          const double w = std::sqrt(v * v + 4.0 * d * k);
          const double carried = std::exp(-x * (4.0 * d * k / (w + v)) / (2.0 * d));  // w - v without cancellation
          const double expected = pulse * carried * (inlet == Inlet::flux ? 1.0 : (v + w) / (2.0 * v));
          EXPECT_NEAR(time_integral(c, start, end), expected, 1e-11 * expected)
              << (inlet == Inlet::flux ? "flux" : "concentration") << " D " << d << " k " << k << " R " << r;
          if (k > 0.0) continue;
          const double mean = r * (x / v - (inlet == Inlet::flux ? 0.0 : d / (v * v)));
          const double first = time_integral([&](double t) { return t * c(t); }, start, end);
          EXPECT_NEAR(first, pulse * mean + 0.5 * pulse * pulse, 1e-11 * first)
              << (inlet == Inlet::flux ? "flux" : "concentration") << " D " << d << " R " << r;
        }
}

TEST(EquilibriumForms, RetardationIsTheSlowerClock) {
  for (const Inlet inlet : {Inlet::concentration, Inlet::flux})
    for (const Observed observed : {Observed::resident, Observed::flux_averaged})
      for (const double pe : {0.5, 20.0, 1e4}) {
        const double r = 2.5, v = 1.0, d = v / pe, k = 0.7;
        const PreparedEquilibrium retarded = prepare_equilibrium({1.0, 0.2, v, d, k, r, inlet, observed});
        const PreparedEquilibrium moving = prepare_equilibrium({1.0, 0.2, v / r, d / r, k / r, 1.0, inlet, observed});
        for (const double x : {0.0, 0.3, 1.0})
          for (const double t : {0.1, 1.0, 2.5, 2.6, 8.0})
            EXPECT_EQ(equilibrium_concentration(retarded, x, t), equilibrium_concentration(moving, x, t))
                << "Pe " << pe << " x " << x << " t " << t;
      }
}

TEST(EquilibriumForms, HistoryIsTheSumOfShiftedSteps) {
  // Two pulses, the second at 0.6 of the inlet value, after a start at 0.2: the column's own
  // part (the problem with no inlet) and each change of level as a step from its time, a
  // step giving 0 until its time has passed.
  const std::vector<InletLevel> history{{0.2, 1.0}, {0.7, 0.0}, {1.5, 0.6}, {2.0, 0.0}};
  ASSERT_TRUE(inlet_history_defined(history));
  for (const Inlet inlet : {Inlet::concentration, Inlet::flux})
    for (const Observed observed : {Observed::resident, Observed::flux_averaged})
      for (const double c_initial : {0.0, 0.3}) {
        const EquilibriumProblem p{2.0, c_initial, 1.0, 0.05, 0.4, 1.5, inlet, observed};
        EquilibriumProblem own = p, step = p;
        own.c_inlet = 0.0;
        step.c_initial = 0.0;
        const PreparedEquilibrium e = prepare_equilibrium(p), e_own = prepare_equilibrium(own),
                                  e_step = prepare_equilibrium(step);
        for (const double x : {0.0, 0.4, 1.0})
          for (const double t : {0.1, 0.2, 0.5, 0.7, 1.2, 1.5, 1.8, 2.0, 2.4, 4.0}) {
            double sum = equilibrium_concentration(e_own, x, t), before = 0.0;
            for (const InletLevel& l : history) {
              sum += (l.level - before) * equilibrium_concentration(e_step, x, t - l.time);
              before = l.level;
            }
            EXPECT_NEAR(equilibrium_history_concentration(e, history, x, t), sum, 1e-15)
                << "x " << x << " t " << t << " initial " << c_initial;
            if (t <= history[0].time) {
              EXPECT_EQ(equilibrium_history_concentration(e, history, x, t), equilibrium_concentration(e_own, x, t));
            }
          }
        EXPECT_EQ(equilibrium_history_concentration(e, history, 0.5, 0.0), c_initial);
        if (c_initial == 0.0) {
          EXPECT_EQ(equilibrium_history_concentration(e, history, 0.5, 0.15), 0.0);
        }
      }
  EXPECT_FALSE(inlet_history_defined(std::vector<InletLevel>{{1.0, 1.0}, {0.5, 0.0}}));
  EXPECT_FALSE(inlet_history_defined(std::vector<InletLevel>{{-0.1, 1.0}}));
  EXPECT_FALSE(inlet_history_defined(std::vector<InletLevel>{{0.0, NAN}}));
}

TEST(EquilibriumForms, AreDefinedWhereTheirWeightsAre) {
  EXPECT_TRUE(equilibrium_problem_defined({1.0, 0.0, 0.0, 0.1, 0.0, 1.0, Inlet::concentration, Observed::resident}));
  EXPECT_FALSE(equilibrium_problem_defined({1.0, 0.0, 0.0, 0.1, 0.0, 1.0, Inlet::flux, Observed::resident}));
  EXPECT_FALSE(
      equilibrium_problem_defined({1.0, 0.0, 0.0, 0.1, 0.0, 1.0, Inlet::concentration, Observed::flux_averaged}));
  EXPECT_FALSE(equilibrium_problem_defined({1.0, 0.0, 1.0, 0.1, 0.0, 0.0, Inlet::flux, Observed::resident}));
  EXPECT_FALSE(equilibrium_problem_defined({1.0, 0.0, 1.0, 0.1, 0.0, 1e-310, Inlet::flux, Observed::resident}));
  EXPECT_FALSE(equilibrium_problem_defined({1.0, 0.0, 1.0, -0.1, 0.0, 1.0, Inlet::flux, Observed::resident}));
  // Without dispersion every form is the front carried at v / R.
  const PreparedEquilibrium sharp =
      prepare_equilibrium({1.0, 0.0, 1.0, 0.0, 0.5, 2.0, Inlet::flux, Observed::resident});
  EXPECT_EQ(equilibrium_concentration(sharp, 1.0, 1.9), 0.0);
  EXPECT_DOUBLE_EQ(equilibrium_concentration(sharp, 1.0, 2.1), std::exp(-0.25 * 2.0));
}

}  // namespace

}  // namespace ade1d
