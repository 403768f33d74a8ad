#include "cli/program_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/output_target.h"
#include "cli/temporary_guard.h"

namespace ade1d {

namespace {

Diagnostic failure(const std::string& name, std::string_view what, int error) {
  return {name, 0, std::string(what) + ": " + std::strerror(error)};
}

// A file as the system knows it: an existing file by its device and inode, a file still to
// be made by its folder's device and inode and its last name. known is false when neither
// can be looked up; such a name is compared as text.
struct FileIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
};

FileIdentity identify(const std::string& name) {
  // A dangling link is the file it would create.
  const std::string path = resolve_output(name).path;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return {true, info.st_dev, info.st_ino, ""};
  if (stat(folder_of(path).c_str(), &info) == 0) return {true, info.st_dev, info.st_ino, last_name(path)};
  return {false, 0, 0, path};
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
  if (a.known != b.known) return false;
  if (!a.known) return a.name == b.name;
  return a.device == b.device && a.inode == b.inode && a.name == b.name;
}

int open_for_reading(const std::string& name, PipeOpening pipe) {
  if (pipe == PipeOpening::wait_for_writer) {
    int fd;
    while ((fd = open(name.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    return fd;
  }
  // Without waiting, a named pipe nobody writes to is an empty file, not a hang.
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool write_whole(int fd, std::string_view text, int& error) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

Diagnostic open_input_pieces(InputPieces& in, const std::string& name, std::size_t max_size, PipeOpening pipe) {
  in = InputPieces{-1, name, max_size, 0};
  in.fd = open_for_reading(name, pipe);
  if (in.fd < 0) return failure(name, "cannot be read", errno);
  struct stat info {};
  if (fstat(in.fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close_input_pieces(in);
    return {name, 0, "is a folder, not a file"};
  }
  return {};
}

bool read_input_piece(InputPieces& in, std::string& text, Diagnostic& fault) {
  fault = {};
  if (in.fd < 0) return false;
  char buffer[1 << 16];
  ssize_t n = 0;
  do {
    n = read(in.fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n < 0) fault = failure(in.name, "cannot be read", errno);
  if (n > 0 && in.taken + static_cast<std::size_t>(n) > in.max_size) {
    fault = {in.name, 0, "longer than " + std::to_string(in.max_size >> 20) + " MiB, too large to read"};
  }
  if (n <= 0 || failed(fault)) {
    close_input_pieces(in);
    return false;
  }
  in.taken += static_cast<std::size_t>(n);
  text.append(buffer, static_cast<std::size_t>(n));
  return true;
}

void close_input_pieces(InputPieces& in) {
  if (in.fd >= 0) close(in.fd);
  in.fd = -1;
}

Diagnostic read_input_file(const std::string& name, std::string& text, std::size_t max_size, PipeOpening pipe) {
  text.clear();
  InputPieces in;
  Diagnostic fault = open_input_pieces(in, name, max_size, pipe);
  if (failed(fault)) return fault;
  while (read_input_piece(in, text, fault)) {
  }
  if (failed(fault)) text.clear();
  return fault;
}

Overlap find_overlap(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  std::vector<std::pair<int, FileIdentity>> inputs_seen;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (!inputs[i].empty()) inputs_seen.emplace_back(static_cast<int>(i), identify(inputs[i]));
  }
  std::vector<std::pair<int, FileIdentity>> outputs_seen;
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    if (outputs[o].empty()) continue;
    const FileIdentity id = identify(outputs[o]);
    const int output = static_cast<int>(o);
    for (const auto& [input, seen] : inputs_seen) {
      if (same_file(id, seen)) return {output, input, -1};
    }
    for (const auto& [earlier, seen] : outputs_seen) {
      if (same_file(id, seen)) return {output, -1, earlier};
    }
    outputs_seen.emplace_back(output, id);
  }
  return {};
}

Diagnostic overlapping_output(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  const Overlap o = find_overlap(inputs, outputs);
  if (o.output < 0) return {};
  const std::string& out = outputs[static_cast<std::size_t>(o.output)];
  if (o.input >= 0) return {out, 0, "would overwrite the input file " + inputs[static_cast<std::size_t>(o.input)]};
  return {out, 0, "is also the output " + outputs[static_cast<std::size_t>(o.earlier_output)]};
}

Diagnostic refused_output(const std::vector<std::string>& outputs) {
  for (const std::string& out : outputs) {
    if (out.empty()) continue;
    if (Diagnostic refusal = output_refusal(resolve_output(out)); failed(refusal)) return refusal;
  }
  return {};
}

namespace {

// The temporary of a staged file goes, and with it its guard.
void remove_staged(const StagedFile& f) {
  if (f.fd >= 0) close(f.fd);
  if (!f.temporary.empty()) unlink(f.temporary.c_str());
  release_temporary(f.guard);
}

// The output begun last leaves the set, its temporary file removed.
Diagnostic drop_last(OutputSet& set, int code) {
  StagedFile& f = set.files.back();
  remove_staged(f);
  Diagnostic fault = failure(f.target, "cannot be written", code);
  set.files.pop_back();
  return fault;
}

// Whether the output begun last is still open; appending to or ending any other is refused.
bool last_is_open(const OutputSet& set) { return !set.files.empty() && set.files.back().fd >= 0; }

Diagnostic not_open(const OutputSet& set) {
  return failure(set.files.empty() ? "" : set.files.back().target, "cannot be written", EBADF);
}

}  // namespace

Diagnostic begin_output(OutputSet& set, const std::string& target) {
  const OutputTarget t = resolve_output(target);
  if (Diagnostic refusal = output_refusal(t); failed(refusal)) return refusal;
  StagedFile f{target, t.path, "", -1, -1};
  if (t.in_place) {
    while ((f.fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
  } else {
    // Made and guarded as one step, so that no signal falls between the two.
    const sigset_t previous = hold_ending_signals();
    f.fd = make_staged_file(t, f.temporary);
    const int code = errno;
    if (f.fd >= 0) f.guard = guard_temporary(f.temporary);
    release_ending_signals(previous);
    errno = code;
  }
  if (f.fd < 0) return failure(target, "cannot be written", errno);
  set.files.push_back(std::move(f));
  return {};
}

Diagnostic append_output(OutputSet& set, std::string_view text) {
  if (!last_is_open(set)) return not_open(set);
  int code = 0;
  return write_whole(set.files.back().fd, text, code) ? Diagnostic{} : drop_last(set, code);
}

Diagnostic end_output(OutputSet& set) {
  if (!last_is_open(set)) return not_open(set);
  StagedFile& f = set.files.back();
  const int fd = f.fd;
  f.fd = -1;
  return close(fd) == 0 ? Diagnostic{} : drop_last(set, errno);
}

Diagnostic stage_output(OutputSet& set, const std::string& target, std::string_view text) {
  Diagnostic fault = begin_output(set, target);
  if (!failed(fault)) fault = append_output(set, text);
  if (!failed(fault)) fault = end_output(set);
  return fault;
}

Diagnostic commit_outputs(OutputSet& set) {
  // An output never ended is not complete, and then none is put in place; nor when any
  // target can no longer take its output.
  for (const StagedFile& f : set.files) {
    const Diagnostic refusal =
        f.fd >= 0 ? failure(f.target, "cannot be written", EINVAL) : output_refusal(resolve_output(f.target));
    if (failed(refusal)) {
      discard_outputs(set);
      return refusal;
    }
  }
  const sigset_t previous = hold_ending_signals();
  Diagnostic fault;
  for (StagedFile& f : set.files) {
    if (f.temporary.empty()) continue;  // written in place already
    // After a failed rename the rest are removed, not renamed.
    if (!failed(fault)) {
      const int code = rename_into_place(f.temporary, f.path, true);
      if (code == 0) {
        f.temporary.clear();
      } else {
        fault = failure(f.target, "cannot be written", code);
      }
    }
    remove_staged(f);
  }
  release_ending_signals(previous);
  set.files.clear();
  return fault;
}

void discard_outputs(OutputSet& set) {
  for (const StagedFile& f : set.files) remove_staged(f);
  set.files.clear();
}

}  // namespace ade1d
