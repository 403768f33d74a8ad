#include "fit/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ade1d {

namespace {

// Simpson's rule for the concentration at x over [a, b].
double integral_over_time(const ColumnModel& m, const ModelParameters& p, double x, double a, double b) {
  const int n = 2000;
  const double h = (b - a) / n;
  double sum = model_concentration(m, p, x, a) + model_concentration(m, p, x, b);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * model_concentration(m, p, x, a + i * h);
  return sum * h / 3.0;
}

// Whatever the column's length, dispersion and outlet, all that a pulse lets in passes
// every position: over time the concentration there adds up to inlet * pulse; with decay,
// on the way in, to inlet * pulse * exp(x (v - sqrt(v^2 + 4 D k)) / 2D). This holds only
// with the scaling to the unit column and the switch-off of the pulse both right.
TEST(Model, APulseCarriesItsMassPastEveryPosition) {
  struct Case {
    ColumnModel model;
    double k;
    double x;
  };
  const std::vector<Case> cases = {
      {{30.0, false, true}, 0.0, 15.0},
      {{30.0, false, true}, 0.0, 30.0},
      {{30.0, true, true}, 0.0, 45.0},
      {{30.0, true, true}, 0.4, 15.0},
  };
  for (const Case& c : cases) {
    ModelParameters p;
    p.v = 12.0;
    p.D = 3.6;
    p.k = c.k;
    p.inlet = 2.0;
    p.pulse = 0.5;
    const double passed = integral_over_time(c.model, p, c.x, 0.0, p.pulse) +
                          integral_over_time(c.model, p, c.x, p.pulse, 12.0);
    const double decay = std::exp(c.x * (p.v - std::sqrt(p.v * p.v + 4.0 * p.D * p.k)) / (2.0 * p.D));
    EXPECT_NEAR(passed, p.inlet * p.pulse * decay, 1e-6) << c.x << " " << c.model.semi_infinite;
  }
}

TEST(Model, APulseLeavesTheInletAtZeroAndMatchesTheStepUntilItEnds) {
  const ColumnModel step{.length = 30.0, .semi_infinite = false, .pulse = false};
  const ColumnModel pulse{.length = 30.0, .semi_infinite = false, .pulse = true};
  ModelParameters p;
  p.v = 12.0;
  p.D = 3.6;
  p.initial = 0.3;
  p.pulse = 1.0;
  EXPECT_EQ(model_concentration(pulse, p, 0.0, 0.5), 1.0);
  EXPECT_EQ(model_concentration(pulse, p, 0.0, 1.5), 0.0);
  for (const double t : {0.0, 0.25, 1.0}) {
    EXPECT_EQ(model_concentration(pulse, p, 20.0, t), model_concentration(step, p, 20.0, t)) << t;
  }
  // Long after the pulse the column has been flushed of both the pulse and the initial solute.
  EXPECT_NEAR(model_concentration(pulse, p, 20.0, 30.0), 0.0, 1e-9);
}

// The lagged model at t is the unlagged one at t - lag, exactly, for a step and a pulse,
// and the initial value until t - lag reaches 0; a negative lag (a clock started late)
// shifts the other way.
TEST(Model, ALagShiftsTheModelExactly) {
  for (const ColumnModel& m : {ColumnModel{.length = 30.0, .semi_infinite = false, .pulse = false}, ColumnModel{.length = 30.0, .semi_infinite = true, .pulse = true}}) {
    ModelParameters p;
    p.v = 12.0;
    p.D = 3.6;
    p.k = 0.2;
    p.initial = 0.3;
    p.pulse = 1.0;
    for (const double lag : {0.25, -0.5}) {
      ModelParameters lagged = p;
      lagged.lag = lag;
      for (const double t : {0.6, 1.0, 1.7, 3.0}) {
        EXPECT_EQ(model_concentration(m, lagged, 20.0, t), model_concentration(m, p, 20.0, t - lag)) << lag << " " << t;
      }
    }
    p.lag = 0.25;
    EXPECT_EQ(model_concentration(m, p, 20.0, 0.25), 0.3);
    EXPECT_EQ(model_concentration(m, p, 0.0, 0.1), 0.3);
  }
}

// The routes to the model agree where they meet: the exact solution with R as a slower
// clock and the Laplace-domain model, the closed forms of the semi-infinite column and of
// the finite one and the Laplace-domain model, a history of one pulse and the pulse; and
// beta = 1 is the equilibrium model.
TEST(Model, ItsRoutesAgreeWhereTheyMeet) {
  ModelParameters p;
  p.v = 12.0;
  p.D = 3.6;
  p.k = 0.1;
  p.R = 2.5;
  p.inlet = 2.0;
  p.initial = 0.3;
  const std::vector<InletLevel> two_pulses = {{0.0, 1.0}, {1.0, 0.0}, {2.0, 0.5}, {3.5, 0.0}};
  struct Case {
    std::string what;
    ColumnModel a;
    ColumnModel b;  // a, made to take the Laplace route (or the pulse made a history)
  };
  std::vector<Case> cases;
  for (const bool semi_infinite : {false, true}) {
    ColumnModel plain{.length = 30.0, .semi_infinite = semi_infinite};
    plain.history = two_pulses;
    ColumnModel laplace = plain;
    laplace.kind = TransportModel::nonequilibrium;  // with beta < 1 and alpha = 0 below: one region, beta R
    cases.push_back({"retarded, two pulses", plain, laplace});
  }
  for (const bool semi_infinite : {true, false}) {
    for (const InletType inlet : {InletType::concentration, InletType::flux}) {
      for (const ObservedConcentration observed : {ObservedConcentration::resident, ObservedConcentration::flux_averaged}) {
        if (!semi_infinite && inlet == InletType::concentration && observed == ObservedConcentration::resident)
          continue;  // the exact solution's, above
        ColumnModel closed{.length = 30.0, .semi_infinite = semi_infinite};
        closed.inlet_type = inlet;
        closed.observed = observed;
        closed.history = two_pulses;
        ColumnModel laplace = closed;
        laplace.kind = TransportModel::nonequilibrium;
        cases.push_back({semi_infinite ? "semi-infinite forms" : "finite column forms", closed, laplace});
      }
    }
  }
  for (const Case& c : cases) {
    ModelParameters one_region = p;
    one_region.beta = 0.5;
    one_region.R = 2.0 * p.R;  // beta R = R, and no exchange
    EXPECT_EQ(prepare_model(c.b, one_region).route, ModelRoute::laplace);
    for (const double x : {5.0, 30.0}) {
      for (const double t : {0.5, 1.5, 3.0, 6.0, 12.0}) {
        const double a = model_concentration(c.a, p, x, t);
        EXPECT_NEAR(a, model_concentration(c.b, one_region, x, t), 1e-9 * p.inlet) << c.what << " " << x << " " << t;
        ModelParameters no_second = p;
        no_second.alpha = 5.0;
        no_second.k2 = 0.7;
        EXPECT_EQ(a, model_concentration(c.b, no_second, x, t)) << "beta = 1: " << c.what;
      }
    }
  }
  ColumnModel pulse{.length = 30.0, .pulse = true};
  ColumnModel history{.length = 30.0};
  p.pulse = 1.5;
  history.history = {{0.0, 1.0}, {1.5, 0.0}};
  for (const double t : {0.5, 1.5, 2.0, 4.0}) {
    EXPECT_EQ(model_concentration(pulse, p, 20.0, t), model_concentration(history, p, 20.0, t)) << t;
  }
}

// With a concentration inlet the flux-averaged concentration at the finite column's outlet,
// where dc/dx = 0, is the resident one, which the exact solution gives: it agrees with the
// Laplace-domain model from Peclet 0.1 to 1000, before the front to the tail, with R,
// decay, an initial value and two pulses, and is the resident value to the bit; inside the
// column the finite column's closed forms serve, with the exact solution's series, and a
// curve of both is its values.
TEST(Model, TheFluxAtAFiniteColumnsOutletIsTheExactSolutions) {
  ColumnModel m{.length = 30.0};
  m.observed = ObservedConcentration::flux_averaged;
  m.history = {{0.0, 1.0}, {2.0, 0.0}, {3.0, 0.5}, {5.0, 0.0}};
  ColumnModel resident = m;
  resident.observed = ObservedConcentration::resident;
  for (const double peclet : {0.1, 1.0, 20.0, 100.0, 1000.0}) {
    ModelParameters p;
    p.v = 12.0;
    p.D = p.v * m.length / peclet;
    p.k = 0.05;
    p.R = 2.5;
    p.inlet = 2.0;
    p.initial = 0.3;
    const PreparedModel prepared = prepare_model(m, p);
    ASSERT_EQ(prepared.route, ModelRoute::closed_forms);
    ASSERT_TRUE(prepared.outlet_exact);
    const PreparedColumnExperiment laplace = prepare_column_experiment(column_experiment(m, p));
    std::vector<double> x, t;
    for (const double arrivals : {0.05, 0.3, 0.6, 0.9, 1.0, 1.1, 1.5, 2.0, 3.0, 6.0}) {
      const double time = arrivals * p.R * m.length / p.v;
      EXPECT_NEAR(prepared_model_concentration(prepared, m.length, time), column_concentration(laplace, m.length, time),
                  1e-9 * p.inlet)
          << peclet << " " << arrivals;
      EXPECT_EQ(prepared_model_concentration(prepared, m.length, time), model_concentration(resident, p, m.length, time));
      const double inside = prepared_model_concentration(prepared, 10.0, time);
      EXPECT_EQ(inside, flux_column_history_concentration(prepared.flux_column, m.history, 10.0, time));
      EXPECT_NEAR(inside, column_concentration(laplace, 10.0, time), 1e-9 * p.inlet) << peclet << " " << arrivals;
      x.insert(x.end(), {m.length, 10.0});
      t.insert(t.end(), {time, time});
    }
    const std::vector<double> curve = prepared_model_values(prepared, x, t);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(curve[i], prepared_model_concentration(prepared, x[i], t[i]));
  }
}

// A curve is its values, lag included: the Laplace route's, the times of each position
// inverted together, to rounding; the closed routes', each unit response shared by the
// observations that ask for it at the same time since its step (here a pulse of 1 sampled
// every 0.5, with an initial value), exactly.
TEST(Model, ACurveIsItsValues) {
  ColumnModel nonequilibrium{.length = 30.0};
  nonequilibrium.kind = TransportModel::nonequilibrium;
  nonequilibrium.inlet_type = InletType::flux;
  nonequilibrium.observed = ObservedConcentration::flux_averaged;
  ColumnModel flux_inlet{.length = 30.0, .pulse = true};
  flux_inlet.inlet_type = InletType::flux;
  const ColumnModel exact{.length = 30.0, .pulse = true};
  ModelParameters p;
  p.v = 12.0;
  p.D = 3.6;
  p.R = 2.0;
  p.beta = 0.4;
  p.alpha = 0.8;
  p.lag = 0.3;
  p.pulse = 1.0;
  std::vector<double> x = {30.0, 10.0, 30.0, 10.0, 30.0}, t = {0.2, 1.0, 2.0, 5.0, 9.0};
  for (int i = 1; i <= 12; ++i) {
    x.insert(x.end(), {30.0, 10.0});
    t.insert(t.end(), 2, p.lag + 0.5 * i);
  }
  for (const ColumnModel& m : {nonequilibrium, flux_inlet, exact}) {
    for (const double initial : {0.0, 0.3}) {
      p.initial = initial;
      const PreparedModel prepared = prepare_model(m, p);
      const std::vector<double> curve = prepared_model_values(prepared, x, t);
      for (std::size_t i = 0; i < x.size(); ++i) {
        const double value = prepared_model_concentration(prepared, x[i], t[i]);
        if (prepared.route == ModelRoute::laplace) {
          EXPECT_NEAR(curve[i], value, 1e-12) << i;
        } else {
          EXPECT_EQ(curve[i], value) << static_cast<int>(prepared.route) << " " << initial << " " << i;
        }
      }
      EXPECT_EQ(curve[0], initial);
    }
  }
}

TEST(Model, IsDefinedOnlyForPhysicalValues) {
  const ColumnModel step{.length = 1.0, .semi_infinite = false, .pulse = false};
  const ColumnModel pulse{.length = 1.0, .semi_infinite = false, .pulse = true};
  ModelParameters good;
  good.v = 1.0;
  good.D = 0.1;
  good.pulse = 1.0;
  EXPECT_TRUE(model_defined(step, good));
  EXPECT_TRUE(model_defined(pulse, good));
  struct Case {
    Parameter p;
    double value;
  };
  for (const Case& c : std::vector<Case>{{Parameter::v, -1e-9}, {Parameter::D, 0.0}, {Parameter::k, -1e-9},
                                         {Parameter::pulse, 0.0}, {Parameter::inlet, NAN}, {Parameter::v, INFINITY},
                                         {Parameter::lag, NAN}}) {
    ModelParameters bad = good;
    value_of(bad, c.p) = c.value;
    EXPECT_FALSE(model_defined(pulse, bad)) << parameter_name(c.p) << " " << c.value;
  }
  ModelParameters no_pulse = good;
  no_pulse.pulse = 0.0;
  EXPECT_TRUE(model_defined(step, no_pulse));
}

}  // namespace

}  // namespace ade1d
