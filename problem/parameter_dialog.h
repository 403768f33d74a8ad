// The parameter dialog: prompts on the console (console input only), every value read
// from in_unit, the retries, and the derived quantities, checks and report at their steps.
// The driver runs the pieces in this order, storing the initial profile after the first.
#pragma once
#include "problem/parameters.h"
#include "run/run_channels.h"

// Inlet and initial concentrations, then the grid size with its checks.
void read_grid_values(ProblemParameters& p, const RunChannels& channels);
// dt, finish time, reaction rate, dispersion, the grid quantities, the method and its values.
void read_method_values(ProblemParameters& p, const RunChannels& channels);
// The printing and plotting increments.
void read_increments(ProblemParameters& p, const RunChannels& channels);
// The restricted-printing answer, the Peclet number and the parameter report on out_unit.
void read_restriction_and_report(ProblemParameters& p, const RunChannels& channels);
