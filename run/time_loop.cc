// STUB: replaced by the time loop.
#include "run/time_loop.h"
void run_time_loop(TimeLoopState&, PrintSchedule&, SolverState&, const ProblemParameters&, const RunChannels&) {}
