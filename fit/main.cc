// ade1d-fit: transport parameters estimated from measured concentrations.
#include "fit/fit_program.h"

using namespace ade1d;

int main(int argc, char** argv) { return run_fit_program(argc, argv); }
