// The output file of a run, written beside its target and put in place only when the run
// has ended normally: a failed or refused run leaves no half-written file, and a file it
// was to replace stays as it was.
#pragma once
#include <string>

#include "cli/diagnostic.h"

namespace ade1d {

// How the run opens the file it writes.
enum class OutputOpening {
  existing,      // a staged temporary, or a device or pipe that takes the records as they come
  existing_cut,  // a regular file written in place: cut at the first record, as ade1d does it
  created,       // a new file, made by the run's open, which reports why it cannot be
};

struct OutputPlan {
  std::string target;      // the file named
  std::string write_path;  // where the run writes its records
  std::string final_path;  // staged: the file the temporary replaces (a link's target)
  OutputOpening opening = OutputOpening::created;
  bool staged = false;     // write_path is a temporary beside final_path
  bool replace = false;    // an existing file may be replaced (--force)
};

// The plan for target, by the output rule of cli/output_target.h: a file to replace (replace
// set) keeps its permissions; through a symbolic link, the file it points to is written,
// a dangling link making the file it names. An existing target that is not a regular file
// (a device, a named pipe) is written in place, as ade1d writes it, and so is a file to
// replace in a folder where no temporary can be made.
OutputPlan plan_output(const std::string& target, bool replace);

// Status 0 when the staged file is now the target (or nothing was staged); 20 when the
// target appeared during the run and was not to be replaced, fault then already_exists;
// 1 when the rename failed, fault then "run.out: cannot be written: reason". The
// temporary is gone either way.
int publish_output(OutputPlan& plan, Diagnostic& fault);

// The refusal of an existing target, in ade1d's words: "run.out: THE OUTPUT FILE ALREADY EXISTS; ...".
Diagnostic already_exists(const std::string& target);

// Removes the staged temporary; the target is untouched. Safe in a signal handler.
void discard_output(const OutputPlan& plan);

}  // namespace ade1d
