#include "io/channels.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "io/channel_output.h"
#include "io/channel_text.h"
#include "io/printer_spooler.h"
#include "io/standard_error.h"

namespace ade1d {

namespace {

constexpr std::size_t READ_SIZE = 1 << 12;
// A parameter file holds a few hundred bytes. Past this size the name is not that of one:
// a device such as /dev/zero never ends, and holding it all would take every byte of memory.
constexpr std::size_t MAX_INPUT_FILE_SIZE = std::size_t{1} << 26;

// A descriptor and the bytes read from it; lines are taken from pos.
struct Input {
  int fd = -1;
  std::string data;
  std::size_t pos = 0;
  bool complete = false;  // nothing more will come
  int64_t lines_read = 0;
};

// Standard input and output. When both are terminals they are one screen, and a read
// ends the line an earlier prompt left open; otherwise the input side has its own line
// state, which no write touches, so no line end is ever sent before a read.
struct Console {
  Output out;  // descriptor 1, from the start of the layer
  Input in{0, {}, 0, false, 0};
  bool one_screen = false;
  bool line_pending = false;  // of the output
};

// The printer, its spooler started when the printer is first opened.
struct Printer {
  PrinterSpooler spooler;
  bool line_pending = false;
  int turn = -1;  // readable once the job may be spooled; -1: at once
};

enum class Target { closed, console, printer, file };

struct Channel {
  Target target = Target::closed;
  std::string name;  // as opened, blanks removed; "CON" or "PRN" for a device
  Input in;          // a file on an input channel: its whole content, read at the open
  Output out;        // a file on an output channel
  bool regular = false;
  bool cut_at_next_write = false;  // rewound: the next record cuts the file at the write position
};

struct Layer {
  bool started = false;
  bool ending = false;
  bool error_reported = false;
  bool without_dialog = false;  // messages to standard error, no stop texts
  bool without_exit_handlers = false;  // the end by _exit
  std::vector<std::string> arguments;
  std::size_t next_argument = 0;
  Console console;
  Printer printer;
  Channel channels[10];
};

Layer layer;

bool is_input_channel(int channel) { return channel == INPUT_FILE || channel == CONSOLE_IN; }

void start_layer() {
  if (layer.started) return;
  layer.started = true;
  // A reader that has gone away, or a file-size limit reached, is a failed write to report,
  // not a death by signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  hold_standard_descriptors();
  layer.console.one_screen = isatty(0) == 1 && isatty(1) == 1;
  start_output(layer.console.out, 1);
}

Channel& channel_at(int channel) {
  if (channel != INPUT_FILE && channel != CONSOLE_IN && channel != CONSOLE_OUT && channel != OUTPUT_FILE &&
      channel != PRINTER) {
    std::abort();
  }
  return layer.channels[channel];
}

// The input file's name as a message shows it, and the line read from it last:
// "run.in:8: "; "run.in: " before its first line.
std::string input_file_place() {
  const Channel& in = layer.channels[INPUT_FILE];
  if (in.target != Target::file) return {};
  std::string place = escaped_text(in.name);
  if (in.in.lines_read > 0) place += ":" + std::to_string(in.in.lines_read);
  return place + ": ";
}

std::string error_text(int error) { return std::strerror(error); }

// The first failure of the run goes to standard error, after the console output it follows.
void report(std::string_view name, std::string_view operation, std::string_view description) {
  if (layer.error_reported) return;
  layer.error_reported = true;
  flush(layer.console.out);
  std::string message = "\r\n";
  message.append(operation).append(" (").append(name).append(")\r\n- ").append(description).append("\r\n");
  write_standard_error(message);
}

void complete_files() {
  for (Channel& c : layer.channels) {
    if (c.target != Target::file || c.out.fd < 0) continue;
    if (!flush(c.out)) report(c.name, "WRITE", error_text(c.out.error));
    if (close(c.out.fd) != 0) report(c.name, "WRITE", error_text(errno));
    c.out.fd = -1;
  }
}

void complete_printer() {
  Printer& p = layer.printer;
  if (p.spooler.pid < 0) return;
  if (p.line_pending) p.spooler.out.pending += "\r\n";
  if (p.turn >= 0) {
    pollfd turn{p.turn, POLLIN, 0};
    while (poll(&turn, 1, -1) < 0 && errno == EINTR) {
    }
  }
  const std::string failure = finish_spooler(p.spooler);
  if (!failure.empty()) report("PRN", "WRITE", failure);
}

// The one way a run ends: files written out, the printer's and the console's open
// lines ended once each, the spooler waited for; any failure then makes the status 1.
[[noreturn]] void end_run(int status) {
  if (!layer.ending) {
    layer.ending = true;
    erase_progress_line();
    complete_files();
    complete_printer();
    if (layer.console.line_pending) layer.console.out.pending += "\r\n";
    if (!flush(layer.console.out)) report("CON", "WRITE", error_text(layer.console.out.error));
  }
  const int final_status = layer.error_reported ? 1 : status;
  if (layer.without_exit_handlers) _exit(final_status);
  std::exit(final_status);
}

[[noreturn]] void fail_named(std::string_view name, std::string_view operation, std::string_view description) {
  report(name, operation, description);
  end_run(1);
}

// Writes the pending bytes once there are enough of them.
void keep_up(Output& out, std::string_view name) {
  if (!keep_up(out)) fail_named(name, "WRITE", error_text(out.error));
}

// The next line typed on the console. Before waiting, the console's output is written
// out, and on one screen an open output line is ended so the answer goes below it.
std::string_view read_console_line() {
  Console& con = layer.console;
  if (con.one_screen && con.line_pending) con.out.pending += "\r\n";
  if (!flush(con.out)) fail_named("CON", "WRITE", error_text(con.out.error));
  std::string_view line;
  // Only the bytes read since the last look can hold the line's end, so a long line is
  // searched once; a line longer than any parameter file is no answer, and never ending
  // it (standard input on /dev/zero) must not take every byte of memory.
  std::size_t looked = con.in.pos;
  for (;;) {
    const std::size_t unread = con.in.data.size() - looked;
    const bool ended = std::memchr(con.in.data.data() + looked, '\n', unread) != nullptr;
    if ((ended || con.in.complete) && next_line(con.in.data, con.in.pos, con.in.complete, line)) break;
    if (con.in.complete) fail_named("CON", "READ", "end of input on the console");
    if (con.in.data.size() - con.in.pos > MAX_INPUT_FILE_SIZE) {
      fail_named("CON", "READ", "a line longer than 64 MiB: not an answer");
    }
    con.in.data.erase(0, con.in.pos);
    con.in.pos = 0;
    const std::size_t kept = con.in.data.size();
    looked = kept;
    con.in.data.resize(kept + READ_SIZE);
    ssize_t n;
    do {
      n = read(con.in.fd, con.in.data.data() + kept, READ_SIZE);
    } while (n < 0 && errno == EINTR);
    if (n < 0) fail_named("CON", "READ", error_text(errno));
    con.in.data.resize(kept + static_cast<std::size_t>(n));
    con.in.complete = n == 0;
  }
  if (con.one_screen) con.line_pending = false;
  ++con.in.lines_read;
  return line;
}

// A name for an output file left empty: the next unused command-line argument, as it
// stands, or else one asked for on the console until a line holds more than blanks.
std::string replacement_name(int channel) {
  if (layer.next_argument < layer.arguments.size()) return layer.arguments[layer.next_argument++];
  Console& con = layer.console;
  if (con.line_pending) con.out.pending += "\r\n";
  con.line_pending = false;
  for (;;) {
    con.out.pending += "File name missing or blank - please enter file name\r\nUNIT ";
    con.out.pending += std::to_string(channel);
    con.out.pending += "? ";
    const std::string_view typed = trim_blanks(read_console_line());
    if (!typed.empty()) return std::string(typed);
  }
}

void start_printer(int channel) {
  if (layer.printer.spooler.pid >= 0) return;
  const int error = start_spooler(layer.printer.spooler);
  if (error != 0) fail_channel(channel, "OPEN", "the print spooler lpr cannot be started: " + error_text(error));
}

// Opened without waiting: a named pipe with no process at its other end would hold the open
// for ever. Once open, the descriptor blocks again, so a pipe that has a writer is read whole.
int open_without_waiting(const std::string& name, int flags) {
  const int fd = open(name.c_str(), flags | O_NONBLOCK, 0666);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The system reads a name only up to a NUL byte, so such a name would open another file.
void refuse_nul_name(int channel, const std::string& path) {
  if (path.find('\0') != std::string::npos) fail_channel(channel, "OPEN", "a file name cannot hold a NUL byte");
}

void read_whole_file(int channel, Channel& c, const std::string& path) {
  refuse_nul_name(channel, path);
  c.in.fd = open_without_waiting(path, O_RDONLY | O_CLOEXEC);
  if (c.in.fd < 0) fail_channel(channel, "OPEN", error_text(errno));
  for (;;) {
    char buffer[READ_SIZE];
    const ssize_t n = read(c.in.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail_channel(channel, "OPEN", error_text(errno));
    if (n == 0) break;
    c.in.data.append(buffer, static_cast<std::size_t>(n));
    if (c.in.data.size() > MAX_INPUT_FILE_SIZE)
      fail_channel(channel, "OPEN", "longer than 64 MiB: not a parameter file");
  }
  close(c.in.fd);
  c.in.fd = -1;
  c.in.pos = 0;
  c.in.complete = true;
  c.in.lines_read = 0;
}

void open_output_file(int channel, Channel& c, const std::string& path, OpenStatus status) {
  refuse_nul_name(channel, path);
  int flags = O_WRONLY | O_CLOEXEC;
  if (status == OpenStatus::new_file) flags |= O_CREAT | O_EXCL;
  if (status == OpenStatus::none) flags |= O_CREAT;
  c.out.fd = open_without_waiting(path, flags);
  if (c.out.fd < 0) fail_channel(channel, "OPEN", error_text(errno));
  struct stat info {};
  c.regular = fstat(c.out.fd, &info) == 0 && S_ISREG(info.st_mode);
  start_output(c.out, c.out.fd);
}

}  // namespace

void set_command_line(int argc, char** argv) {
  start_layer();
  layer.arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  layer.next_argument = 0;
}

void open_channel(int channel, std::string_view name, OpenStatus status) {
  start_layer();
  Channel& c = channel_at(channel);
  std::string chosen(trim_blanks(name));
  if (chosen.empty()) chosen = replacement_name(channel);
  switch (device_named(chosen)) {
    case Device::console:
      c.name = "CON";
      c.target = Target::console;
      return;
    case Device::printer:
      c.name = "PRN";
      // An input channel on the printer only ever meets its failing rewind: no print job.
      if (!is_input_channel(channel)) start_printer(channel);
      c.target = Target::printer;
      return;
    case Device::none:
      break;
  }
  open_file_channel(channel, chosen, chosen, status);
}

void open_file_channel(int channel, std::string_view path, std::string_view shown_name, OpenStatus status) {
  start_layer();
  Channel& c = channel_at(channel);
  c.name = std::string(shown_name);
  c.target = Target::file;
  c.cut_at_next_write = false;
  if (is_input_channel(channel)) {
    read_whole_file(channel, c, std::string(path));
  } else {
    open_output_file(channel, c, std::string(path), status);
  }
}

bool file_exists(std::string_view name) {
  const std::string_view n = trim_blanks(name);
  if (n.empty()) return false;
  if (device_named(n) != Device::none) return true;
  for (const Channel& c : layer.channels) {
    if (c.target == Target::file && c.name == n) return true;
  }
  // No file has a name with a NUL byte; the system would look up the part before it.
  if (n.find('\0') != std::string_view::npos) return false;
  const std::string path(n);
  struct stat info {};
  return stat(path.c_str(), &info) == 0 || lstat(path.c_str(), &info) == 0;
}

void rewind_channel(int channel) {
  Channel& c = channel_at(channel);
  if (c.target != Target::file) fail_channel(channel, "REWIND", "a device cannot be rewound");
  if (is_input_channel(channel)) {
    c.in.pos = 0;
    c.in.lines_read = 0;
    return;
  }
  if (!flush(c.out)) fail_channel(channel, "WRITE", error_text(c.out.error));
  if (lseek(c.out.fd, 0, SEEK_SET) < 0) fail_channel(channel, "REWIND", error_text(errno));
  c.cut_at_next_write = true;
}

namespace {
// A message of the run: shown on the console as any record there, or without the dialog
// as a line on standard error after the input file's place, its control character and
// trailing blanks dropped; an empty record is no message.
void write_message(std::string_view record) {
  start_layer();
  if (!layer.without_dialog) {
    append_device_record(layer.console.out.pending, layer.console.line_pending, record);
    keep_up(layer.console.out, "CON");
    return;
  }
  std::string_view text = record.empty() ? record : record.substr(1);
  const auto last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return;
  text = text.substr(0, last + 1);
  write_standard_error(input_file_place() + escaped_text(text) + "\n");
}
}  // namespace

void write_record(int channel, std::string_view record) {
  if (channel == MESSAGES) {
    write_message(record);
    return;
  }
  Channel& c = channel_at(channel);
  switch (c.target) {
    case Target::console:
      append_device_record(layer.console.out.pending, layer.console.line_pending, record);
      keep_up(layer.console.out, c.name);
      return;
    case Target::printer:
      append_device_record(layer.printer.spooler.out.pending, layer.printer.line_pending, record);
      keep_up(layer.printer.spooler.out, c.name);
      return;
    case Target::file:
      if (c.cut_at_next_write) {
        c.cut_at_next_write = false;
        // Nothing is buffered since the rewind, so the write position is the file's start.
        if (c.regular && ftruncate(c.out.fd, 0) != 0) fail_channel(channel, "WRITE", error_text(errno));
      }
      append_file_record(c.out.pending, record);
      keep_up(c.out, c.name);
      return;
    case Target::closed:
      break;
  }
  std::abort();  // a write to a channel never opened
}

namespace {
// The input of a channel that reads: the console's, or its file's.
Input& input_of(int channel) {
  Channel& c = channel_at(channel);
  if (c.target == Target::console) return layer.console.in;
  if (c.target != Target::file || !is_input_channel(channel)) std::abort();
  return c.in;
}
}  // namespace

void start_run_without_dialog() {
  start_layer();
  layer.without_dialog = true;
}

bool run_has_dialog() { return !layer.without_dialog; }

void write_warning(int64_t line, std::string_view text) {
  if (!layer.without_dialog) return;
  const Channel& in = layer.channels[INPUT_FILE];
  const std::string file = in.target == Target::file ? escaped_text(in.name) + ":" : "line ";
  write_standard_error(file + std::to_string(line) + ": " + std::string(text) + "\n");
}

bool read_next_line(int channel, std::string_view& line) {
  if (channel_at(channel).target == Target::console) {
    line = read_console_line();
    return true;
  }
  Input& in = input_of(channel);
  if (!next_line(in.data, in.pos, true, line)) return false;
  ++in.lines_read;
  return true;
}

std::string_view read_line(int channel) {
  std::string_view line;
  if (!read_next_line(channel, line)) fail_channel(channel, "READ", "end of file");
  return line;
}

int64_t lines_read(int channel) { return input_of(channel).lines_read; }

int64_t next_filled_line(int channel) {
  const Input& in = input_of(channel);
  const std::size_t filled = in.data.find_first_not_of(" \t\r\n", in.pos);
  if (filled == std::string::npos) return in.complete ? 0 : in.lines_read + 1;
  const auto* start = in.data.data() + in.pos;
  return in.lines_read + 1 + std::count(start, in.data.data() + filled, '\n');
}

namespace {
// The stop texts go straight to standard output, after the console output before them,
// and leave the console's line state as it was. A run without the dialog ends by its
// status alone.
[[noreturn]] void stop_with_text(std::string_view text, int status) {
  start_layer();
  if (layer.without_dialog) end_run(status);
  Console& con = layer.console;
  if (con.line_pending) con.out.pending += "\r\n";
  con.out.pending.append(text).append("\r\n");
  end_run(status);
}
}  // namespace

void hold_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0) open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
  }
}

void set_printer_turn(int fd) { layer.printer.turn = fd; }

void end_runs_without_exit_handlers() {
  start_layer();
  layer.without_exit_handlers = true;
}

void stop_normal() { stop_with_text("Stop - Program terminated.", 0); }

void stop_with_code(int code, std::string_view code_text) {
  std::string text = "Return code ";
  text.append(code_text);
  stop_with_text(text, code);
}

void stop_refused() { stop_with_text("Stop - Program terminated.", 1); }

void fail_channel(int channel, std::string_view operation, std::string_view description) {
  fail_named(channel_at(channel).name, operation, description);
}

}  // namespace ade1d
