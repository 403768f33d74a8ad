// The program driver: one problem per start, from opening the console channels to the stop.
#pragma once

// Runs the whole program; never returns (every run ends in a stop).
[[noreturn]] void run_program(int argc, char** argv);
