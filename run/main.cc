// ade1d: one-dimensional advection-dispersion with first-order reaction on a unit column.
#include "run/driver.h"

using namespace ade1d;

int main(int argc, char** argv) { run_program(argc, argv); }
