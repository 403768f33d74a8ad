#include "batch/staged_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "io/channel_text.h"

namespace {

// The permissions a file the run creates gets from the file mode mask.
mode_t created_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A temporary ".NAME.XXXXXX" in the folder of path; "" when none can be made there.
std::string make_temporary_beside(const std::string& path, mode_t mode) {
  const std::size_t slash = path.find_last_of('/');
  std::string temporary = slash == std::string::npos ? "." + path : path.substr(0, slash + 1) + "." + path.substr(slash + 1);
  temporary += ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return {};
  const bool ok = fchmod(fd, mode) == 0;
  close(fd);
  if (!ok) {
    unlink(temporary.c_str());
    return {};
  }
  return temporary;
}

}  // namespace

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
  const std::string temporary = make_temporary_beside(plan.final_path, present ? info.st_mode & 07777 : created_mode());
  if (temporary.empty()) {
    plan.opening = present ? OutputOpening::existing_cut : OutputOpening::created;
    return plan;
  }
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
