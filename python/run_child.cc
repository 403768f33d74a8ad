#include "python/run_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "batch/single_run.h"
#include "io/channels.h"
#include "output/profile_printing.h"
#include "output/profile_records.h"
#include "problem/time_rules.h"

namespace ade1d {

namespace {

// How often the wait for the run looks at stop: prompt for a person at the keyboard.
constexpr int STOP_LOOK_MS = 20;

// In the run's process: where its parameter file and output file are.
constexpr int PARAMETER_FD = 3;
constexpr int RECORDS_FD = 4;

struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int f) : fd(f) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

std::string reason(const char* what) { return std::string("cannot ") + what + ": " + std::strerror(errno); }

bool write_whole(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Up to max bytes of the file from its start.
bool read_whole(int fd, std::size_t max, std::string& text) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  text.resize(std::min(static_cast<std::size_t>(info.st_size), max));
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return true;
}

// The room for the blocks' values, in a memory file mapped before the fork and so shared
// with the run: the BlockCopy record first, then the times, the step counts and the levels.
// Pages are taken only as the run writes them, so the room is sized for the most blocks
// the run can print within MAX_RUN_RECORDS: one a step at most, each of its block's bytes.
struct SharedBlocks {
  Descriptor file;
  void* base = MAP_FAILED;
  std::size_t size = 0;
  BlockCopy* copy = nullptr;
  SharedBlocks() = default;
  SharedBlocks(const SharedBlocks&) = delete;
  SharedBlocks& operator=(const SharedBlocks&) = delete;
  ~SharedBlocks() {
    if (base != MAP_FAILED) munmap(base, size);
  }
};

std::string make_room(SharedBlocks& room, const ProblemParameters& p) {
  const int64_t bytes_a_block = block_file_bytes(printed_point_count(p.ir, p.print_stride));
  const int64_t blocks = std::min<int64_t>(std::max(last_step_of_run(p.dt, p.time_max), 1),
                                           static_cast<int64_t>(MAX_RUN_RECORDS) / bytes_a_block + 1);
  const std::size_t header = (sizeof(BlockCopy) + 63) / 64 * 64;
  const auto n = static_cast<std::size_t>(blocks);
  const auto values = n * static_cast<std::size_t>(p.ir);
  room.size = header + n * (sizeof(float) + sizeof(int32_t)) + values * sizeof(float);
  room.file.fd = memfd_create("ade1d-blocks", MFD_CLOEXEC);
  if (room.file.fd < 0) return reason("make the room for the blocks");
  if (ftruncate(room.file.fd, static_cast<off_t>(room.size)) != 0) return reason("make the room for the blocks");
  room.base = mmap(nullptr, room.size, PROT_READ | PROT_WRITE, MAP_SHARED, room.file.fd, 0);
  if (room.base == MAP_FAILED) return reason("map the room for the blocks");
  auto* at = static_cast<char*>(room.base);
  room.copy = new (at) BlockCopy;
  room.copy->times = reinterpret_cast<float*>(at + header);
  room.copy->steps = reinterpret_cast<int32_t*>(at + header + n * sizeof(float));
  room.copy->values = reinterpret_cast<float*>(at + header + n * (sizeof(float) + sizeof(int32_t)));
  room.copy->block_room = blocks;
  room.copy->value_room = static_cast<int64_t>(values);
  return {};
}

// In the new process: the run's standard error (and output, on which it writes nothing)
// the messages file, no standard input, its two files at PARAMETER_FD and RECORDS_FD, no
// other descriptor of this process; the signals as a program starts with them, but Ctrl-C
// at the terminal ignored, as the process that waits answers it by ending the run; its
// records bounded; then the run, which never returns.
[[noreturn]] void be_the_run(int parameters, int records, int messages, BlockCopy* copy, pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // when the thread that waits for it is gone
  if (getppid() != parent) _exit(1);
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  signal(SIGINT, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Above every descriptor the renumbering below writes over.
  const int kept[3] = {fcntl(parameters, F_DUPFD, 10), fcntl(records, F_DUPFD, 10), fcntl(messages, F_DUPFD, 10)};
  const int nothing = open("/dev/null", O_RDONLY);
  if (kept[0] < 0 || kept[1] < 0 || kept[2] < 0 || nothing < 0 || dup2(nothing, 0) < 0 || dup2(kept[2], 1) < 0 ||
      dup2(kept[2], 2) < 0 || dup2(kept[0], PARAMETER_FD) < 0 || dup2(kept[1], RECORDS_FD) < 0) {
    _exit(1);
  }
  close_range(RECORDS_FD + 1, ~0U, 0);
  const rlimit bound{MAX_RUN_RECORDS, MAX_RUN_RECORDS};
  setrlimit(RLIMIT_FSIZE, &bound);
  end_runs_without_exit_handlers();
  copy_blocks_to(copy);
  RunPlan plan;
  plan.parameter_file = "/proc/self/fd/" + std::to_string(PARAMETER_FD);
  plan.parameter_name = "parameters";
  plan.destination = Destination::file;
  plan.output_path = "/proc/self/fd/" + std::to_string(RECORDS_FD);
  plan.output_name = "records";
  plan.output_opening = OutputOpening::existing;
  try {
    make_run(plan);
  } catch (const std::bad_alloc&) {
    static const char text[] = "ade1d.run: out of memory\n";
    (void)!write(2, text, sizeof text - 1);
  } catch (...) {
  }
  _exit(1);
}

// Waits for the run's end, or once stop is set ends it. False when its end cannot be
// told (failure then says why).
bool wait_for_run(pid_t pid, const std::atomic<bool>& stop, ChildRun& run) {
  // A descriptor readable at the run's end; without one (a kernel before 5.3), a look each ms.
  const Descriptor end(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  for (;;) {
    if (stop) {
      kill(pid, SIGKILL);
      run.interrupted = true;
      break;
    }
    if (end.fd >= 0) {
      pollfd ended{end.fd, POLLIN, 0};
      if (poll(&ended, 1, STOP_LOOK_MS) > 0) break;
    } else {
      const pid_t done = waitpid(pid, &run.wait_status, WNOHANG);
      if (done == pid) return true;
      if (done < 0 && errno != EINTR) break;
      usleep(1000);
    }
  }
  while (waitpid(pid, &run.wait_status, 0) < 0) {
    if (errno != EINTR) {
      run.failure = reason("learn how the run ended");
      return false;
    }
  }
  return true;
}

}  // namespace

ChildRun run_in_child(const std::string& parameter_text, const ProblemParameters& p, const std::atomic<bool>& stop) {
  ChildRun run;
  const Descriptor parameters(memfd_create("ade1d-parameters", MFD_CLOEXEC));
  const Descriptor records(memfd_create("ade1d-records", MFD_CLOEXEC));
  const Descriptor messages(memfd_create("ade1d-messages", MFD_CLOEXEC));
  if (parameters.fd < 0 || records.fd < 0 || messages.fd < 0) {
    run.failure = reason("make the run's files in memory");
    return run;
  }
  if (!write_whole(parameters.fd, parameter_text)) {
    run.failure = reason("write the parameter file in memory");
    return run;
  }
  SharedBlocks room;
  if (run.failure = make_room(room, p); !run.failure.empty()) return run;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) be_the_run(parameters.fd, records.fd, messages.fd, room.copy, parent);
  if (pid < 0) {
    run.failure = reason("start the run");
    return run;
  }
  if (!wait_for_run(pid, stop, run) || run.interrupted) return run;
  struct stat written {};
  if (fstat(records.fd, &written) != 0 || !read_whole(messages.fd, MAX_RUN_RECORDS, run.messages)) {
    run.failure = reason("read what the run wrote");
    return run;
  }
  // Records cut at the limit are of no use: they are not read.
  run.records_cut = static_cast<std::size_t>(written.st_size) >= MAX_RUN_RECORDS && run.wait_status != 0;
  if (!run.records_cut && !read_whole(records.fd, MAX_RUN_RECORDS, run.records)) {
    run.failure = reason("read what the run wrote");
    return run;
  }
  const BlockCopy& copy = *room.copy;
  const int64_t blocks = std::clamp<int64_t>(copy.blocks, 0, copy.block_room);
  const int64_t values = std::min<int64_t>(blocks * p.ir, copy.value_room);
  run.times.assign(copy.times, copy.times + blocks);
  run.steps.assign(copy.steps, copy.steps + blocks);
  run.values.assign(copy.values, copy.values + values);
  run.copy_cut = copy.full;
  return run;
}

}  // namespace ade1d
