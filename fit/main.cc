// ade1d-fit: transport parameters estimated from measured concentrations.
#include "fit/fit_program.h"

int main(int argc, char** argv) { return run_fit_program(argc, argv); }
