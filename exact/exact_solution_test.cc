#include "exact/exact_solution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "exact/exact_testing.h"
#include "solver/solver_testing.h"

namespace ade1d {

namespace {

// The semi-infinite column with decay, in long double, where every product of exp and erfc
// stays in range (Pe x below 11000); far from the outlet it is the column's solution too.
long double semi_infinite(const TransportProblem& p, long double x, long double t) {
  const long double v = p.velocity, d = p.dispersion, k = p.reaction_rate;
  const long double u = std::sqrt(v * v + 4.0L * k * d);
  const long double s = 2.0L * std::sqrt(d * t);
  const long double inlet = 0.5L * (std::exp((v - u) * x / (2.0L * d)) * std::erfc((x - u * t) / s) +
                                    std::exp((v + u) * x / (2.0L * d)) * std::erfc((x + u * t) / s));
  const long double initial = 0.5L * (std::erfc((x - v * t) / s) + std::exp(v * x / d) * std::erfc((x + v * t) / s));
  return p.c_initial * std::exp(-k * t) * (1.0L - initial) + p.c_inlet * inlet;
}

// The steady profile from its two exponentials, C(0) = c_inlet and C'(1) = 0 solved directly.
long double steady_profile(const TransportProblem& p, long double x) {
  const long double v = p.velocity, d = p.dispersion, k = p.reaction_rate;
  const long double w = std::sqrt(v * v + 4.0L * d * k);
  const long double r1 = (v + w) / (2.0L * d), r2 = (v - w) / (2.0L * d);
  // A e^(r1 x) + B e^(r2 x) with A + B = c_inlet and A r1 e^r1 + B r2 e^r2 = 0; A is formed
  // directly, since c_inlet - B cancels to nothing when r1 is large.
  const long double denominator = r1 * std::exp(r1) - r2 * std::exp(r2);
  const long double a = -p.c_inlet * r2 * std::exp(r2) / denominator;
  const long double b = p.c_inlet * r1 * std::exp(r1) / denominator;
  return a * std::exp(r1 * x) + b * std::exp(r2 * x);
}

TEST(ExactSolution, FollowsTheSemiInfiniteColumnFarFromTheOutlet) {
  // Column Peclet numbers up to 1e4 (grid Peclet numbers of 1000 on ten intervals), at the
  // front and on both sides of it, before the front is near the outlet.
  for (const double pe : {50.0, 1e3, 1e4, 1e5})
    for (const double v : {0.25, 1.0, 8.0})
      for (const double k : {0.0, 0.6}) {
        const TransportProblem p{1.0, 0.3, v, v / pe, k};
        for (const double x : {0.02, 0.1, 0.25, 0.5})
          for (const double arrival : {0.3, 0.8, 0.97, 1.0, 1.03, 1.2, 2.0}) {
            if (pe * x > 11000.0) continue;
            const double t = arrival * x / v;
            EXPECT_NEAR(exact_concentration(p, x, t), static_cast<double>(semi_infinite(p, x, t)), 1e-9)
                << "Pe " << pe << " v " << v << " k " << k << " x " << x << " t " << t;
          }
      }
}

TEST(ExactSolution, SemiInfiniteColumnMatchesItsLongDoubleFormWhereThatStaysInRange) {
  for (const double pe : {0.01, 1.0, 50.0, 1e3, 1e4})
    for (const double k : {0.0, 0.6})
      for (const double x : {0.02, 0.5, 1.0, 3.0})
        for (const double arrival : {0.3, 1.0, 1.2, 4.0}) {
          if (pe * x > 11000.0) continue;
          const TransportProblem p{1.0, 0.3, 2.0, 2.0 / pe, k};
          const double t = arrival * x / p.velocity;
          EXPECT_NEAR(semi_infinite_concentration(p, x, t), static_cast<double>(semi_infinite(p, x, t)), 1e-12)
              << "Pe " << pe << " k " << k << " x " << x << " t " << t;
        }
  // Where the long double form overflows, the front still moves at v, spread by D.
  const TransportProblem sharp{1.0, 0.0, 1.0, 1e-9, 0.0};
  EXPECT_NEAR(semi_infinite_concentration(sharp, 500.0, 500.0), 0.5, 1e-6);
  EXPECT_EQ(semi_infinite_concentration(sharp, 500.0, 490.0), 0.0);
  EXPECT_EQ(semi_infinite_concentration(sharp, 500.0, 510.0), 1.0);
}

TEST(ExactSolution, FollowsTheSemiInfiniteColumnBeforeTheOutletIsFelt) {
  // Column Peclet numbers of 0.01 and 1 (grid Peclet numbers down to 0.01): near the inlet
  // and while D t is small the outlet's influence, exp(-(2 - 2x)^2 / 4Dt), stays below 1e-12;
  // D t = 0.032 is summed as the series, the smaller ones by images.
  for (const double pe : {0.01, 1.0})
    for (const double k : {0.0, 0.6})
      for (const double dt_product : {0.0005, 0.005, 0.032}) {
        const TransportProblem p{1.0, 0.3, 1.0, 1.0 / pe, k};
        const double t = dt_product / p.dispersion;
        for (const double x : {0.01, 0.03, 0.05}) {
          EXPECT_NEAR(exact_concentration(p, x, t), static_cast<double>(semi_infinite(p, x, t)), 1e-9)
              << "Pe " << pe << " k " << k << " x " << x << " t " << t;
        }
      }
}

TEST(ExactSolution, ReachesTheSteadyProfileAtLargeTimes) {
  for (const double pe : {0.05, 1.0, 20.0, 60.0, 2000.0})
    for (const double k : {0.0, 0.5, 3.0})
      for (const double v : {0.1, 1.0}) {
        const TransportProblem p{2.0, 0.7, v, v / pe, k};
        const double t = 400.0 / v + 400.0 / (v / pe);
        for (const double x : {0.01, 0.3, 0.77, 1.0}) {
          const double expected = k == 0.0 ? 2.0 : static_cast<double>(steady_profile(p, x));
          EXPECT_NEAR(exact_concentration(p, x, t), expected, 1e-9) << "Pe " << pe << " k " << k << " v " << v << " x " << x;
        }
      }
}

TEST(ExactSolution, SatisfiesTheEquationAndTheOutletCondition) {
  // The residual of dC/dt = D C'' - v C' - k C by central differences, against the size of
  // its terms: a wrong coefficient or sign in either representation leaves an O(1) residual.
  for (const double pe : {0.1, 2.0, 12.0, 35.0, 120.0, 1000.0})
    for (const double k : {0.0, 1.5}) {
      const TransportProblem p{1.0, 0.4, 1.0, 1.0 / pe, k};
      const auto c = [&](double x, double t) { return exact_concentration(p, x, t); };
      for (const double t : {0.05, 0.4, 0.9, 1.6, 3.0}) {
        // Steps well inside the front's width and the outlet's boundary layer D / v.
        const double hx = std::min({1e-3, 0.05 * std::sqrt(2.0 * p.dispersion * t), 0.02 / pe});
        const double ht = 1e-3 * t;
        for (const double x : {0.1, 0.45, 0.8, 0.97, 0.999}) {
          const double c_t = (c(x, t + ht) - c(x, t - ht)) / (2.0 * ht);
          const double c_x = (c(x + hx, t) - c(x - hx, t)) / (2.0 * hx);
          const double c_xx = (c(x + hx, t) - 2.0 * c(x, t) + c(x - hx, t)) / (hx * hx);
          const double diffusion = p.dispersion * c_xx, advection = p.velocity * c_x, decay = k * c(x, t);
          const double scale = std::fabs(c_t) + std::fabs(diffusion) + std::fabs(advection) + std::fabs(decay);
          EXPECT_NEAR(c_t, diffusion - advection - decay, 2e-3 * scale + 1e-5)
              << "Pe " << pe << " k " << k << " x " << x << " t " << t;
        }
        // Zero gradient at the outlet (one-sided, second order), against the steepest
        // gradient in the column.
        double steepest = 0.0;
        for (double x = 0.025; x < 1.0; x += 0.025)
          steepest = std::max(steepest, std::fabs(c(x + hx, t) - c(x - hx, t)) / (2.0 * hx));
        const double outlet = (3.0 * c(1.0, t) - 4.0 * c(1.0 - hx, t) + c(1.0 - 2.0 * hx, t)) / (2.0 * hx);
        EXPECT_LT(std::fabs(outlet), 1e-3 * steepest + 1e-6) << "Pe " << pe << " k " << k << " t " << t;
      }
    }
}

TEST(ExactSolution, ApproachesTheInletValueAtTheInlet) {
  // Leaving out a reflection that matters shows first as a miss of the inlet value.
  for (const double pe : {0.5, 5.0, 14.0, 25.0, 40.0})
    for (const double k : {0.0, 0.7})
      for (const double t : {0.2, 0.6, 1.0, 1.5, 2.5, 5.0}) {
        const TransportProblem p{1.0, 0.4, 1.0, 1.0 / pe, k};
        EXPECT_NEAR(exact_concentration(p, 1e-10, t), 1.0, 1e-8) << "Pe " << pe << " k " << k << " t " << t;
      }
}

TEST(ExactSolution, HoldsTheInletAndStartsFromTheInitialConcentration) {
  const TransportProblem p{1.5, 0.25, 1.0, 1e-3, 0.2};
  EXPECT_EQ(exact_concentration(p, 0.0, 0.5), 1.5);
  EXPECT_EQ(exact_concentration(p, 0.6, 0.0), 0.25);
  // Ahead of the front only decay has acted.
  EXPECT_NEAR(exact_concentration(p, 0.9, 0.2), 0.25 * std::exp(-0.2 * 0.2), 1e-12);
}

TEST(ExactSolution, WithoutDispersionIsTheFrontCarriedAtTheVelocity) {
  // v = 2, k = 0.5: behind the front c_inlet e^(-k x / v), ahead c_initial e^(-k t).
  const TransportProblem p{1.0, 0.4, 2.0, 0.0, 0.5};
  ASSERT_TRUE(exact_solution_defined(p));
  EXPECT_EQ(exact_form(p), ExactForm::advected_front);
  for (const auto column : {exact_concentration, semi_infinite_concentration}) {
    EXPECT_DOUBLE_EQ(column(p, 0.3, 0.25), std::exp(-0.5 * 0.3 / 2.0));
    EXPECT_DOUBLE_EQ(column(p, 0.7, 0.25), 0.4 * std::exp(-0.5 * 0.25));
    EXPECT_DOUBLE_EQ(column(p, 0.5, 0.25), 0.5 * (std::exp(-0.5 * 0.5 / 2.0) + 0.4 * std::exp(-0.5 * 0.25)));
  }
  // Without flow nothing enters: the column only decays.
  const TransportProblem still{1.0, 0.4, 0.0, 0.0, 0.5};
  EXPECT_DOUBLE_EQ(exact_concentration(still, 0.2, 3.0), 0.4 * std::exp(-1.5));
  EXPECT_FALSE(exact_solution_defined({1.0, 0.4, 2.0, -1e-9, 0.5}));
}

TEST(ExactSolution, IsTheLimitOfCrankNicolsonRunsOnFinerGrids) {
  // Crank-Nicolson with a small step is second order in dx: on the finest grid ade1d allows
  // its error is a few 1e-4, and halving dx divides it by four. A wrong boundary or decay
  // term in the exact solution would leave an error that does not shrink so.
  double worst[2][3] = {};
  const int32_t grids[2] = {51, 100};
  const int32_t step_counts[3] = {400, 1000, 2400};
  for (int g = 0; g < 2; ++g) {
    SolverCase c;
    c.method_code = 1;
    c.ir = grids[g];
    c.c_inlet = 1.0f;
    c.c_initial = 0.2f;
    c.dt = 0.0005f;
    c.reaction_rate = 0.8f;
    c.dispersion = 0.05f;
    c.velocity = 1.0f;
    c.gcn_theta = 0.5f;
    const ProblemParameters params = problem_for(c);
    const TransportProblem p{c.c_inlet, c.c_initial, params.velocity, params.dispersion, params.reaction_rate};
    for (int n = 0; n < 3; ++n) {
      SolverState s;
      const int32_t level = run_steps(s, params, step_counts[n]);
      const double t = step_counts[n] * double{c.dt};
      for (int32_t i = 1; i <= c.ir; ++i) {
        const double x = (i - 1) * double{params.dx};
        worst[g][n] = std::max(worst[g][n], std::fabs(s.profile.level[level][i] - exact_concentration(p, x, t)));
      }
    }
  }
  for (int n = 0; n < 3; ++n) {
    EXPECT_LT(worst[1][n], 5e-4) << "after " << step_counts[n] << " steps";
    EXPECT_GT(worst[0][n] / worst[1][n], 3.2) << "after " << step_counts[n] << " steps";
    EXPECT_LT(worst[0][n] / worst[1][n], 4.8) << "after " << step_counts[n] << " steps";
  }
}

TEST(ExactSolution, HoldsItsAccuracyAtTheFrontAtExtremePecletNumbers) {
  // Column Peclet numbers up to just below the advected front's, where the front is 1e-16 of
  // the column wide and the rounding of v t alone would move it by many widths. Each t has
  // at most 11 significant bits, so that the reference forms x - v t exactly.
  struct Run {
    double v;
    double t;  // v t near 0.39, 0.39 and 9.7
  };
  for (const double pe : {1e6, 1e9, 1e12, 1e20, 1e31})
    for (const Run run : {Run{0.7, 0.55078125}, Run{30.1, 0.0128173828125}, Run{0.7, 13.8125}})
      for (const double k : {0.0, 0.5}) {
        const TransportProblem p{1.0, 0.4, run.v, run.v / pe, k};
        const double width = std::sqrt(p.dispersion * run.t);
        for (const double widths : {-30.0, -3.0, -1.0, -0.3, 0.0, 0.3, 1.0, 3.0, 30.0}) {
          const double x = run.v * run.t + widths * width;
          const double expected = static_cast<double>(semi_infinite_reference(p, x, run.t));
          EXPECT_NEAR(semi_infinite_concentration(p, x, run.t), expected, 1e-14)
              << "Pe " << pe << " v " << run.v << " k " << k << " widths " << widths;
          // Inside the column the outlet is e^(-Pe (1 - x)) away: the same values.
          if (x <= 0.9) {
            EXPECT_NEAR(exact_concentration(p, x, run.t), expected, 1e-14) << "Pe " << pe << " widths " << widths;
          }
        }
        // Long before and long after the front passes.
        for (const double t : {1e-9 / run.v, 1e4 / run.v}) {
          const double expected = static_cast<double>(semi_infinite_reference(p, 0.5, t));
          EXPECT_NEAR(semi_infinite_concentration(p, 0.5, t), expected, 1e-14) << "Pe " << pe << " t " << t;
        }
      }
}

TEST(ExactSolution, StaysWithinTheRangeOfTheInletAndInitialValues) {
  // The solution never leaves the range spanned by 0, c_inlet and c_initial; nor may its
  // evaluation, however sharp the front, at and around the front and the outlet.
  struct Values {
    double c_inlet, c_initial;
  };
  struct Flow {
    double v, d;  // column Peclet numbers 1e33 and 1e6 to 1e12
  };
  for (const Values c : {Values{1.0, 0.0}, Values{0.2, 1.5}})
    for (const Flow f : {Flow{1000.0, 1e-30}, Flow{1.0, 1e-6}, Flow{1.0, 1e-9}, Flow{1.0, 1e-12}, Flow{30.0, 3e-11}})
      for (const double k : {0.0, 2.0}) {
        const TransportProblem p{c.c_inlet, c.c_initial, f.v, f.d, k};
        const double low = std::min(0.0, std::min(c.c_inlet, c.c_initial));
        const double high = std::max(c.c_inlet, c.c_initial);
        for (const double reach : {0.3, 0.999, 1.0, 1.5})
          for (const double shift : {-1e-9, -1e-12, 0.0, 1e-12, 1e-9}) {
            const double t = reach * (1.0 + shift) / p.velocity;
            for (const double x : {0.1, 0.3, 0.5, 0.999, 1.0, 1.5}) {
              const double column = exact_concentration(p, x, t), semi = semi_infinite_concentration(p, x, t);
              EXPECT_TRUE(column >= low && column <= high) << "D " << f.d << " x " << x << " t " << t << ": " << column;
              EXPECT_TRUE(semi >= low && semi <= high) << "D " << f.d << " x " << x << " t " << t << ": " << semi;
            }
          }
      }
}

TEST(ExactSolution, TakesTheAdvectedFrontWhereTheFrontIsNarrowerThanRounding) {
  // Either side of ADVECTED_PECLET both forms agree but within the front's width, 2e-16
  // here: 1e-13 from the front they are the same, and at the front the dispersive value
  // is the mean of its sides to 1 / (2 sqrt(pi x Pe)).
  const double v = 2.0, k = 0.5, t = 0.25;  // the front at x = 0.5
  const TransportProblem sharp{1.0, 0.4, v, 0.0, k};
  for (const double pe : {ADVECTED_PECLET / 10.0, ADVECTED_PECLET * 10.0}) {
    const TransportProblem p{1.0, 0.4, v, v / pe, k};
    EXPECT_EQ(exact_form(p), pe < ADVECTED_PECLET ? ExactForm::dispersive : ExactForm::advected_front);
    for (const double x : {0.1, 0.5 - 1e-13, 0.5, 0.5 + 1e-13, 0.9, 1.0})
      for (const auto column : {exact_concentration, semi_infinite_concentration})
        EXPECT_NEAR(column(p, x, t), column(sharp, x, t), 1e-15) << "Pe " << pe << " x " << x;
  }
  // A unit inlet into a clean column at D = 1e-30 and v = 1000, Pe = 1e33: behind the
  // front 1, ahead 0, at it the mean.
  const TransportProblem narrow{1.0, 0.0, 1000.0, 1e-30, 0.0};
  EXPECT_EQ(exact_form(narrow), ExactForm::advected_front);
  EXPECT_EQ(exact_concentration(narrow, 0.3, 0.0004), 1.0);
  EXPECT_EQ(exact_concentration(narrow, 0.5, 0.0004), 0.0);
  EXPECT_EQ(exact_concentration(narrow, 1.0, 0.001), 0.5);
  EXPECT_EQ(semi_infinite_concentration(narrow, 2.0, 0.001), 0.0);
}

TEST(ExactSolution, ADecayTooSlowToActChangesNothing) {
  // Decay reaches the outlet's image through a difference quotient in the decay rate,
  // whose plain form loses digits as 1 / k: at k = 1e-12 the values must stay within the
  // 1.4 k t that decay can change them by.
  for (const double pe : {50.0, 1e3, 1e6, 1e12}) {
    const TransportProblem slow{1.0, 0.4, 1.0, 1.0 / pe, 1e-12};
    const TransportProblem none{1.0, 0.4, 1.0, 1.0 / pe, 0.0};
    for (const double x : {0.5, 0.99, 1.0 - 1e-5, 1.0})
      for (const double t : {0.5, 0.98, 1.0, 1.02, 3.0})
        EXPECT_NEAR(exact_concentration(slow, x, t), exact_concentration(none, x, t), 1.4e-12 * t + 1e-15)
            << "Pe " << pe << " x " << x << " t " << t;
  }
}

TEST(ExactSolution, PreparedSolutionGivesTheValuesOfEachPointAlone) {
  // A prepared problem holds the series' terms for every time the series serves; one that
  // stopped short would end a sum early, nearest the outlet at the earliest such times.
  for (const double pe : {0.1, 10.0, 35.9, 100.0})
    for (const double k : {0.0, 0.7}) {
      const TransportProblem p{1.0, 0.3, 1.0, 1.0 / pe, k};
      const PreparedSolution s = prepare_solution(p);
      EXPECT_EQ(s.form, exact_form(p));
      for (double t = 1e-3; t < 200.0; t *= 1.07)
        for (const double x : {0.05, 0.5, 1.0}) {
          EXPECT_EQ(prepared_concentration(s, x, t), exact_concentration(p, x, t)) << "Pe " << pe << " x " << x;
          EXPECT_EQ(prepared_semi_infinite_concentration(s, x, t), semi_infinite_concentration(p, x, t));
        }
    }
}

}  // namespace

}  // namespace ade1d
