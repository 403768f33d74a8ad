#include "exact/laplace_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "exact/exact_solution.h"

namespace ade1d {

namespace {

// Times on a logarithmic grid from first to last.
std::vector<double> log_times(double first, double last, int count) {
  std::vector<double> t;
  for (int i = 0; i < count; ++i) t.push_back(first * std::pow(last / first, i / (count - 1.0)));
  return t;
}

ColumnExperiment equilibrium(double v, double d, double k, ColumnKind column) {
  ColumnExperiment m;
  m.column = column;
  m.c_inlet = 1.0;
  m.c_initial = 0.3;
  m.velocity = v;
  m.dispersion = d;
  m.reaction_rate = k;
  return m;
}

// The closed form of the equilibrium model with a concentration inlet, resident, R = 1,
// for the model's history of levels: the sum of its steps, each a unit step shifted in time.
double closed_form(const ColumnExperiment& m, double x, double t) {
  auto value = [&](double c_inlet, double c_initial, double at) {
    if (!(at > 0.0)) return c_initial;
    const TransportProblem p{c_inlet, c_initial, m.velocity, m.dispersion, m.reaction_rate};
    return m.column == ColumnKind::finite ? exact_concentration(p, x, at) : semi_infinite_concentration(p, x, at);
  };
  double c = value(0.0, m.c_initial, t), level = 0.0;
  for (const InletLevel& l : m.history) {
    c += value(m.c_inlet * (l.level - level), 0.0, t - l.time);
    level = l.level;
  }
  return c;
}

TEST(LaplaceModel, FollowsTheClosedFormsAcrossPecletNumbersAndTimes) {
  // Column Peclet numbers 0.1 to 1000 on the semi-infinite column and the column of length
  // 1, with and without decay, a step and a pulse, at the outlet and inside, from before the
  // first arrival (0.1 of x / v, or of x^2 / D where dispersion leads) to the tail.
  const std::vector<std::vector<InletLevel>> histories = {{{0.0, 1.0}}, {{0.0, 1.0}, {0.4, 0.0}}};
  for (const ColumnKind column : {ColumnKind::semi_infinite, ColumnKind::finite})
    for (const double pe : {0.1, 1.0, 10.0, 100.0, 500.0, 1000.0})
      for (const double k : {0.0, 0.7})
        for (const auto& history : histories)
          for (const double x : {0.3, 1.0}) {
            ColumnExperiment m = equilibrium(1.0, 1.0 / pe, k, column);
            m.history = history;
            const double arrival = std::min(x / m.velocity, x * x / m.dispersion);
            const std::vector<double> times = log_times(0.1 * arrival, 6.0, 60);
            const std::vector<double> c = column_concentrations(prepare_column_experiment(m), x, times);
            for (std::size_t i = 0; i < times.size(); ++i) {
              EXPECT_NEAR(c[i], closed_form(m, x, times[i]), 1e-9)
                  << (column == ColumnKind::finite ? "finite" : "semi-infinite") << " Pe " << pe << " k " << k
                  << " steps " << history.size() << " x " << x << " t " << times[i];
            }
          }
}

TEST(LaplaceModel, ReachesASharperFrontLessClosely) {
  // Beyond column Peclet number 1000 the front, narrower than sqrt(2 / Pe) of its arrival
  // time, needs more terms than the inversion has: the error, largest at the front and
  // ringing about it, grows as the table says (measured: 2e-7 at Peclet 2000, 1e-4 at 1e4;
  // there the quotient-difference table is so ill-conditioned that rounding alone moves
  // the error by a factor of 4).
  struct Case {
    double peclet;
    double bound;
  };
  for (const Case c : {Case{2000.0, 1e-6}, Case{1e4, 1e-3}}) {
    const ColumnExperiment m = equilibrium(1.0, 1.0 / c.peclet, 0.7, ColumnKind::finite);
    const std::vector<double> times = log_times(0.5, 2.0, 200);
    const std::vector<double> values = column_concentrations(prepare_column_experiment(m), 1.0, times);
    double worst = 0.0;
    for (std::size_t i = 0; i < times.size(); ++i) {
      const double error = std::fabs(values[i] - closed_form(m, 1.0, times[i]));
      EXPECT_LT(error, c.bound) << "Pe " << c.peclet << " t " << times[i];
      worst = std::max(worst, error);
    }
    EXPECT_GT(worst, 1e-9) << "Pe " << c.peclet;  // the limit is real, not a loose bound
  }
}

// A nonequilibrium model with decay and a two-pulse history, the fixture of the identities.
ColumnExperiment two_regions(ColumnKind column) {
  ColumnExperiment m = equilibrium(0.8, 0.05, 0.1, column);
  m.model = TransportModel::nonequilibrium;
  m.retardation = 2.5;
  m.beta = 0.4;
  m.alpha = 0.6;
  m.immobile_reaction_rate = 0.2;
  m.history = {{0.0, 1.0}, {0.5, 0.0}, {1.5, 2.0}, {2.0, 0.0}};
  return m;
}

std::vector<double> outlet_curve(const ColumnExperiment& m, double x = 1.0) {
  return column_concentrations(prepare_column_experiment(m), x, log_times(0.05, 20.0, 40));
}

void expect_same_curves(const std::vector<double>& a, const std::vector<double>& b, double tolerance) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "time " << i;
}

TEST(LaplaceModel, AFluxInletObservedAsFluxIsAConcentrationInletObservedAsResidentOnTheSemiInfiniteColumn) {
  ColumnExperiment flux = two_regions(ColumnKind::semi_infinite);
  flux.inlet_type = InletType::flux;
  flux.observed = ObservedConcentration::flux_averaged;
  // The transforms differ by rounding, which the inversion brings to 1e-11.
  expect_same_curves(outlet_curve(flux), outlet_curve(two_regions(ColumnKind::semi_infinite)), 1e-11);
  // Not so on the finite column, nor for a resident observation of a flux inlet.
  flux.observed = ObservedConcentration::resident;
  EXPECT_GT(std::fabs(outlet_curve(flux)[20] - outlet_curve(two_regions(ColumnKind::semi_infinite))[20]), 1e-3);
}

TEST(LaplaceModel, TheFluxAveragedConcentrationIsTheResidentLessItsDispersiveFlux) {
  // c1 - (D / v) dc1/dx with the slope from resident values 1e-4 apart (its error, from the
  // third derivative and the inversion's rounding, below 1e-7); at the inlet a flux inlet's
  // flux-averaged concentration is the inlet's history itself.
  for (const ColumnKind column : {ColumnKind::semi_infinite, ColumnKind::finite})
    for (const InletType inlet : {InletType::concentration, InletType::flux}) {
      // Near the outlet of a dispersive column, where its reflection is felt.
      ColumnExperiment resident = two_regions(column);
      resident.inlet_type = inlet;
      resident.dispersion = 0.4;
      ColumnExperiment flux = resident;
      flux.observed = ObservedConcentration::flux_averaged;
      const double x = 0.8, dx = 1e-4, ratio = resident.dispersion / resident.velocity;
      const std::vector<double> ahead = outlet_curve(resident, x + dx), behind = outlet_curve(resident, x - dx);
      const std::vector<double> here = outlet_curve(resident, x), observed = outlet_curve(flux, x);
      for (std::size_t i = 0; i < here.size(); ++i)
        EXPECT_NEAR(observed[i], here[i] - ratio * (ahead[i] - behind[i]) / (2.0 * dx), 1e-7)
            << (column == ColumnKind::finite ? "finite" : "semi-infinite") << " time " << i;
      if (inlet != InletType::flux) continue;
      const PreparedColumnExperiment at_inlet = prepare_column_experiment(flux);
      for (const double t : {0.2, 1.0, 1.7, 3.0})
        EXPECT_NEAR(column_concentration(at_inlet, 0.0, t), t < 0.5 ? 1.0 : t > 1.5 && t < 2.0 ? 2.0 : 0.0, 1e-10)
            << "t " << t;
    }
}

TEST(LaplaceModel, BetaOneAndALargeAlphaAreTheEquilibriumModel) {
  for (const ColumnKind column : {ColumnKind::semi_infinite, ColumnKind::finite})
    for (const InletType inlet : {InletType::concentration, InletType::flux})
      for (const ObservedConcentration observed :
           {ObservedConcentration::resident, ObservedConcentration::flux_averaged}) {
        ColumnExperiment m = two_regions(column);
        m.inlet_type = inlet;
        m.observed = observed;
        ColumnExperiment equal = m;
        equal.model = TransportModel::equilibrium;
        // beta = 1 with no decay in the second region, which then has no capacity.
        ColumnExperiment one = m;
        one.beta = 1.0;
        one.immobile_reaction_rate = 0.0;
        expect_same_curves(outlet_curve(one), outlet_curve(equal), 1e-11);
        // alpha 1e8: the regions are in equilibrium to 1e-8 of a time, the decays add.
        ColumnExperiment fast = m;
        fast.alpha = 1e8;
        equal.reaction_rate = m.reaction_rate + m.immobile_reaction_rate;
        expect_same_curves(outlet_curve(fast), outlet_curve(equal), 1e-7);
      }
}

TEST(LaplaceModel, ApproachesTheSteadyProfileOfBothDecays) {
  // Under a constant inlet, the second region at c2 = alpha c1 / (alpha + k2) removes
  // alpha k2 / (alpha + k2) c1 besides k c1: on the semi-infinite column the profile is
  // e^((h - q) x), q = sqrt(h^2 + (k + alpha k2 / (alpha + k2)) / D), and the initial
  // concentration has decayed away.
  ColumnExperiment m = two_regions(ColumnKind::semi_infinite);
  m.history = {{0.0, 1.0}};
  const double rate = m.reaction_rate + m.alpha * m.immobile_reaction_rate / (m.alpha + m.immobile_reaction_rate);
  const double h = m.velocity / (2.0 * m.dispersion), q = std::sqrt(h * h + rate / m.dispersion);
  const PreparedColumnExperiment prepared = prepare_column_experiment(m);
  for (const double x : {0.5, 2.0})
    EXPECT_NEAR(column_concentration(prepared, x, 300.0), std::exp((h - q) * x), 1e-10) << "x " << x;
}

TEST(LaplaceModel, RetardationRescalesTimeForTheEquilibriumModel) {
  // R dc/dt = D c'' - v c' - k c: c(x, t; R, v, D, k) = c(x, t / R; 1, v, D, k)
  // = c(x, t; 1, v / R, D / R, k / R), for every inlet and observation.
  for (const InletType inlet : {InletType::concentration, InletType::flux})
    for (const ObservedConcentration observed :
         {ObservedConcentration::resident, ObservedConcentration::flux_averaged}) {
      ColumnExperiment m = two_regions(ColumnKind::finite);
      m.model = TransportModel::equilibrium;
      m.inlet_type = inlet;
      m.observed = observed;
      const double r = m.retardation;
      ColumnExperiment slower = m;
      slower.retardation = 1.0;
      slower.velocity /= r;
      slower.dispersion /= r;
      slower.reaction_rate /= r;
      ColumnExperiment unretarded = m;
      unretarded.retardation = 1.0;
      for (InletLevel& l : unretarded.history) l.time /= r;
      const std::vector<double> times = log_times(0.05, 20.0, 40);
      std::vector<double> scaled;
      for (const double t : times) scaled.push_back(t / r);
      const PreparedColumnExperiment prepared = prepare_column_experiment(m);
      const std::vector<double> c = column_concentrations(prepared, 0.7, times);
      expect_same_curves(c, column_concentrations(prepare_column_experiment(slower), 0.7, times), 1e-9);
      expect_same_curves(c, column_concentrations(prepare_column_experiment(unretarded), 0.7, scaled), 1e-9);
      EXPECT_EQ(column_concentration(prepared, 0.7, times[25]), c[25]);
    }
}

TEST(LaplaceModel, TheEffluentOfAPulseCarriesTheMassPutIn) {
  // Without decay, a flux inlet of c_in for a time T0 puts in c_in T0 per unit flow; the
  // flux-averaged effluent of the column carries all of it out: its integral over time.
  for (const TransportModel kind : {TransportModel::equilibrium, TransportModel::nonequilibrium}) {
    ColumnExperiment m = two_regions(ColumnKind::finite);
    m.model = kind;
    m.reaction_rate = m.immobile_reaction_rate = 0.0;
    m.c_initial = 0.0;
    m.inlet_type = InletType::flux;
    m.observed = ObservedConcentration::flux_averaged;
    m.history = {{0.0, 1.0}, {0.5, 0.0}};
    // Simpson's rule on [0, 200] in steps of 0.02: the mass in the tail beyond is below 1e-9.
    const int intervals = 10000;
    const double step = 200.0 / intervals;
    std::vector<double> times;
    for (int i = 0; i <= intervals; ++i) times.push_back(i * step);
    const std::vector<double> c = column_concentrations(prepare_column_experiment(m), m.length, times);
    double sum = c.front() + c.back();
    for (int i = 1; i < intervals; ++i) sum += (i % 2 == 1 ? 4.0 : 2.0) * c[i];
    EXPECT_NEAR(sum * step / 3.0, m.c_inlet * 0.5, 1e-6) << (kind == TransportModel::equilibrium ? "equilibrium" : "two regions");
    EXPECT_LT(c.back(), 1e-10);
  }
}

TEST(LaplaceModel, IsDefinedForPositiveCoefficientsAndIncreasingTimes) {
  const ColumnExperiment good = two_regions(ColumnKind::finite);
  EXPECT_TRUE(laplace_model_defined(good));
  ColumnExperiment m = good;
  m.dispersion = 0.0;
  EXPECT_FALSE(laplace_model_defined(m));
  m = good;
  m.beta = 0.0;
  EXPECT_FALSE(laplace_model_defined(m));
  m = good;
  m.history = {{1.0, 1.0}, {1.0, 0.0}};
  EXPECT_FALSE(laplace_model_defined(m));
  m = good;
  m.length = std::nan("");
  EXPECT_FALSE(laplace_model_defined(m));
  // Before the first time, and at t <= 0, the initial concentration.
  EXPECT_EQ(column_concentration(prepare_column_experiment(good), 0.5, 0.0), good.c_initial);
}

}  // namespace

}  // namespace ade1d
