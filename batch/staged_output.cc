#include "batch/staged_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/program_files.h"
#include "io/channel_text.h"

namespace ade1d {

OutputPlan plan_output(const std::string& target, bool replace) {
  OutputPlan plan{target, target, target, OutputOpening::created, false, replace};
  struct stat info {};
  const bool present = stat(target.c_str(), &info) == 0;
  if (present && !S_ISREG(info.st_mode)) {
    plan.opening = OutputOpening::existing;
    return plan;
  }
  if (present) {
    // Through a link the file it names is replaced, so the link keeps pointing to the results.
    if (char* real = realpath(target.c_str(), nullptr)) {
      plan.final_path = real;
      std::free(real);
    }
  }
  std::string temporary;
  const int fd = make_temporary_beside(plan.final_path, present ? info.st_mode & 07777 : new_file_mode(), temporary);
  if (fd < 0) {
    plan.opening = present ? OutputOpening::existing_cut : OutputOpening::created;
    return plan;
  }
  close(fd);  // the run's open takes the file again
  plan.write_path = temporary;
  plan.opening = OutputOpening::existing;
  plan.staged = true;
  return plan;
}

int publish_output(OutputPlan& plan, std::string& message) {
  if (!plan.staged) return 0;
  plan.staged = false;
  const char* from = plan.write_path.c_str();
  const char* to = plan.final_path.c_str();
  int moved = plan.replace ? rename(from, to) : renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
  // A file system without the no-replace rename: a new link fails just as surely on an existing name.
  if (moved != 0 && !plan.replace && (errno == EINVAL || errno == ENOSYS)) {
    moved = link(from, to);
    if (moved == 0) unlink(from);
  }
  if (moved == 0) return 0;
  const int error = errno;
  unlink(from);
  if (error == EEXIST) {
    message = already_exists_message(plan.target);
    return 20;
  }
  message = escaped_text(plan.target) + ": cannot be written: " + std::strerror(error);
  return 1;
}

std::string already_exists_message(const std::string& target) {
  return escaped_text(target) + ": THE OUTPUT FILE ALREADY EXISTS; --force replaces it";
}

void discard_output(const OutputPlan& plan) {
  if (plan.staged) unlink(plan.write_path.c_str());
}

}  // namespace ade1d
