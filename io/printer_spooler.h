// The printer: the print spooler command lpr, found on PATH and started without a shell,
// takes the printer's bytes on its standard input; the run waits for it at its end.
#pragma once
#include <sys/types.h>

#include <string>

#include "io/channel_output.h"

struct PrinterSpooler {
  Output out;     // to the spooler's standard input
  pid_t pid = -1;  // -1 while no spooler runs
};

// Starts lpr; 0, or the errno of the failure to start it.
int start_spooler(PrinterSpooler& spooler);

// Writes out what is pending, ends the spooler's input and waits for it. Empty when
// everything was taken and the spooler ended with status 0, else what went wrong.
std::string finish_spooler(PrinterSpooler& spooler);
