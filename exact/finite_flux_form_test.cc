#include "exact/finite_flux_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "exact/laplace_model.h"

namespace ade1d {

namespace {

// The closed forms against the Laplace-domain model on a column 30 long with R = 2.5, an
// initial value and two pulses of an inlet of 2: column Peclet numbers 0.1 to 1000 (each
// side of the switch to the images alone at 36), without decay, with a decay so small that
// the forms' poles nearly merge, and with a plain one; inside the column, near the inlet
// and at the outlet; from before the first arrival to the tail, where the series serves.
TEST(FiniteFluxForm, FollowsTheLaplaceDomainModel) {
  const std::vector<InletLevel> history = {{0.0, 1.0}, {2.0, 0.0}, {3.0, 0.5}, {5.0, 0.0}};
  double worst = 0.0;
  for (const double peclet : {0.1, 1.0, 5.0, 20.0, 35.0, 37.0, 100.0, 1000.0})
    for (const double k : {0.0, 1e-9, 0.05})
      for (const ObservedConcentration observed : {ObservedConcentration::resident, ObservedConcentration::flux_averaged})
        for (const double x : {1.5, 15.0, 30.0}) {
          ColumnExperiment m;
          m.inlet_type = InletType::flux;
          m.observed = observed;
          m.column = ColumnKind::finite;
          m.length = 30.0;
          m.c_inlet = 2.0;
          m.c_initial = 0.3;
          m.velocity = 12.0;
          m.dispersion = m.velocity * m.length / peclet;
          m.reaction_rate = k;
          m.retardation = 2.5;
          m.history = history;
          const EquilibriumProblem p{m.c_inlet, m.c_initial, m.velocity, m.dispersion, k, m.retardation, m.inlet_type, observed};
          const PreparedFluxColumn form = prepare_flux_column(p, m.length);
          const PreparedColumnExperiment laplace = prepare_column_experiment(m);
          const double travel = m.retardation * m.length / m.velocity;  // one pore volume
          for (const double volumes : {0.02, 0.1, 0.3, 0.6, 0.9, 1.0, 1.1, 1.5, 2.0, 3.0, 6.0, 12.0}) {
            const double t = volumes * travel;
            const double error = flux_column_history_concentration(form, history, x, t) - column_concentration(laplace, x, t);
            worst = std::max(worst, std::fabs(error));
            EXPECT_NEAR(error, 0.0, 1e-9 * m.c_inlet)
                << "Pe " << peclet << " k " << k << (m.observed == ObservedConcentration::resident ? " resident" : " flux")
                << " x " << x << " pore volumes " << volumes;
          }
        }
  std::printf("worst difference from the Laplace-domain model %.3g\n", worst);
}

}  // namespace

}  // namespace ade1d
