// The printer: the print spooler command lpr, found on PATH and started without a shell,
// takes the printer's bytes on its standard input; the run waits for it at its end.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "io/channel_output.h"

namespace ade1d {

struct PrinterSpooler {
  Output out;     // to the spooler's standard input
  pid_t pid = -1;  // -1 while no spooler runs
};

// The folders searched for lpr, in order, for the value of PATH (nullptr when unset): its
// entries, an empty one (which would mean the working folder) passed over; when it names
// no folder at all, the system's default path (confstr _CS_PATH).
//   "/a::/b:"  ->  /a, /b        "" or unset or ":"  ->  /bin, /usr/bin (the default)
std::vector<std::string> spooler_search_folders(const char* path_variable);

// Sets program to the first executable regular file lpr in those folders; 0, or ENOENT
// (EACCES when one was found that may not be run).
int find_spooler(std::string& program);

// Starts lpr; 0, or the errno of the failure to start it.
int start_spooler(PrinterSpooler& spooler);

// Writes out what is pending, ends the spooler's input and waits for it. Empty when
// everything was taken and the spooler ended with status 0, else what went wrong.
std::string finish_spooler(PrinterSpooler& spooler);

}  // namespace ade1d
