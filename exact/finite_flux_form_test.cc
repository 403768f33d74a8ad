#include "exact/finite_flux_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "exact/laplace_model.h"

namespace ade1d {

namespace {

// The closed forms against the Laplace-domain model on a column 30 long with R = 2.5 and an
// initial value, an inlet of 2 as one pulse and as two: a flux inlet observed as resident
// and as flux-averaged, and a concentration inlet observed as flux-averaged; column Peclet
// numbers 0.1 to 1000 (each side of the switch to the images alone at 36), without decay,
// with a decay so small that the forms' poles nearly merge, and with a plain one; inside
// the column, near the inlet and at the outlet; from before the first arrival to the tail,
// where the series serves.
TEST(FiniteFluxForm, FollowsTheLaplaceDomainModel) {
  struct Conditions {
    InletType inlet;
    ObservedConcentration observed;
  };
  const std::vector<Conditions> conditions = {{InletType::flux, ObservedConcentration::resident},
                                              {InletType::flux, ObservedConcentration::flux_averaged},
                                              {InletType::concentration, ObservedConcentration::flux_averaged}};
  const std::vector<std::vector<InletLevel>> histories = {{{0.0, 1.0}, {2.0, 0.0}},
                                                          {{0.0, 1.0}, {2.0, 0.0}, {3.0, 0.5}, {5.0, 0.0}}};
  double worst = 0.0;
  for (const Conditions& c : conditions)
    for (const std::vector<InletLevel>& history : histories)
      for (const double peclet : {0.1, 1.0, 5.0, 20.0, 35.0, 37.0, 100.0, 1000.0})
        for (const double k : {0.0, 1e-9, 0.05})
          for (const double x : {1.5, 15.0, 30.0}) {
            ColumnExperiment m;
            m.inlet_type = c.inlet;
            m.observed = c.observed;
            m.column = ColumnKind::finite;
            m.length = 30.0;
            m.c_inlet = 2.0;
            m.c_initial = 0.3;
            m.velocity = 12.0;
            m.dispersion = m.velocity * m.length / peclet;
            m.reaction_rate = k;
            m.retardation = 2.5;
            m.history = history;
            const EquilibriumProblem p{m.c_inlet, m.c_initial, m.velocity, m.dispersion, k, m.retardation, c.inlet, c.observed};
            const PreparedFluxColumn form = prepare_flux_column(p, m.length);
            const PreparedColumnExperiment laplace = prepare_column_experiment(m);
            const double travel = m.retardation * m.length / m.velocity;  // one pore volume
            for (const double volumes : {0.02, 0.1, 0.3, 0.6, 0.9, 1.0, 1.1, 1.5, 2.0, 3.0, 6.0, 12.0}) {
              const double t = volumes * travel;
              const double error = flux_column_history_concentration(form, history, x, t) - column_concentration(laplace, x, t);
              worst = std::max(worst, std::fabs(error));
              EXPECT_NEAR(error, 0.0, 1e-9 * m.c_inlet)
                  << (c.inlet == InletType::flux ? "flux inlet" : "concentration inlet")
                  << (c.observed == ObservedConcentration::resident ? ", resident" : ", flux") << ", "
                  << history.size() / 2 << " pulses, Pe " << peclet << " k " << k << " x " << x << " pore volumes "
                  << volumes;
            }
          }
  std::printf("worst difference from the Laplace-domain model %.3g\n", worst);
}

}  // namespace

}  // namespace ade1d
