// STUB: replaced by the solver frame.
#include "solver/profile_store.h"
int32_t time_level(int32_t) { return 1; }
void init_profile(SolverState&, const ProblemParameters&) {}
void setup_scheme(SolverState&, const ProblemParameters&) {}
void advance_step(SolverState&, const ProblemParameters&, int32_t, int32_t) {}
