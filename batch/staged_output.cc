/*
 * Chooses where a run writes and settles the file afterwards. plan_output comes first, the run
 * then writes to write_path, and publish_output or discard_output follows; the staged flag tells
 * both whether there is a temporary to deal with.
 */
#include "batch/staged_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/output_target.h"

namespace ade1d {

OutputPlan plan_output(const std::string& target, bool replace) {
  const OutputTarget t = resolve_output(target);
  OutputPlan plan{target, target, t.path, OutputOpening::created, false, replace};
  // A device or pipe takes the records as they come; a folder is the run's own open error.
  if (t.in_place || t.folder) {
    plan.opening = OutputOpening::existing;
    return plan;
  }
  std::string temporary;
  const int fd = make_staged_file(t, temporary);
  if (fd < 0) {
    plan.opening = t.existing ? OutputOpening::existing_cut : OutputOpening::created;
    return plan;
  }
  close(fd);  // the run's open takes the file again
  plan.write_path = temporary;
  // The temporary is already on disk, so the run has to open it as an old file; created would ask
  // for a new one.
  plan.opening = OutputOpening::existing;
  plan.staged = true;
  return plan;
}

int publish_output(OutputPlan& plan, Diagnostic& fault) {
  if (!plan.staged) return 0;
  // Cleared before the rename, so a second publish_output returns 0 and a later discard_output
  // unlinks nothing, whatever the outcome.
  plan.staged = false;
  const int error = rename_into_place(plan.write_path, plan.final_path, plan.replace);
  if (error == 0) return 0;
  unlink(plan.write_path.c_str());
  if (error == EEXIST) {
    fault = already_exists(plan.target);
    return 20;
  }
  fault = {plan.target, 0, std::string("cannot be written: ") + std::strerror(error)};
  return 1;
}

Diagnostic already_exists(const std::string& target) {
  return {target, 0, "THE OUTPUT FILE ALREADY EXISTS; --force replaces it"};
}

void discard_output(const OutputPlan& plan) {
  if (plan.staged) unlink(plan.write_path.c_str());
}

}  // namespace ade1d
