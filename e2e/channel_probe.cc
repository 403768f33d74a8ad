// A test-only program: performs the channel operations of a script, one a line, then
// stops normally if the script has not ended the run. Usage:
//   channel_probe SCRIPT [-- ARGUMENTS...]   (ARGUMENTS stand in for empty output names)
// Script lines ("NAME" and "TEXT" are the rest of the line, blanks included):
//   open CH none|old|new NAME    exists NAME (writes " T" or " F" on channel 6)
//   rewind CH                    write CH TEXT (one record)     free CH TEXT
//   read CH (line dropped)       show CH (the line read, as " [line]" on channel 6)
//   repeat N CH TEXT             stop | code N | refused | fail CH OPERATION TEXT
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "io/channels.h"
#include "io/record_format.h"

using namespace ade1d;

namespace {

// Splits off the first word of rest; rest keeps what follows its single separating blank.
std::string_view word(std::string_view& rest) {
  const auto end = rest.find(' ');
  const std::string_view w = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return w;
}

int number(std::string_view& rest) { return std::atoi(std::string(word(rest)).c_str()); }

OpenStatus status_named(std::string_view s) {
  if (s == "old") return OpenStatus::old_file;
  if (s == "new") return OpenStatus::new_file;
  return OpenStatus::none;
}

void perform(std::string_view line) {
  std::string_view rest = line;
  const std::string_view op = word(rest);
  if (op == "open") {
    const int channel = number(rest);
    const OpenStatus status = status_named(word(rest));
    open_channel(channel, rest, status);
  } else if (op == "exists") {
    write_record(6, file_exists(rest) ? " T" : " F");
  } else if (op == "rewind") {
    rewind_channel(number(rest));
  } else if (op == "write") {
    const int channel = number(rest);
    write_record(channel, rest);
  } else if (op == "free") {
    const int channel = number(rest);
    write_free_text(channel, rest);
  } else if (op == "read") {
    read_line(number(rest));
  } else if (op == "show") {
    const std::string shown = " [" + std::string(read_line(number(rest))) + "]";
    write_record(6, shown);
  } else if (op == "repeat") {
    const int count = number(rest);
    const int channel = number(rest);
    for (int i = 0; i < count; ++i) write_record(channel, rest);
  } else if (op == "stop") {
    stop_normal();
  } else if (op == "code") {
    const std::string text(word(rest));
    stop_with_code(std::atoi(text.c_str()), text);
  } else if (op == "refused") {
    stop_refused();
  } else if (op == "fail") {
    const int channel = number(rest);
    const std::string operation(word(rest));
    fail_channel(channel, operation, rest);
  } else if (!op.empty()) {
    std::abort();  // a script the tests got wrong
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc > 2 && std::string_view(argv[2]) != "--")) std::abort();
  std::vector<char*> program_arguments = {argv[0]};
  for (int i = 3; i < argc; ++i) program_arguments.push_back(argv[i]);
  set_command_line(static_cast<int>(program_arguments.size()), program_arguments.data());
  std::string_view script = argv[1];
  while (!script.empty()) {
    const auto end = script.find('\n');
    perform(script.substr(0, end));
    script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
  }
  stop_normal();
}
