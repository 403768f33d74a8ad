#include "run/channel_dialog.h"

#include <string>
#include <string_view>

#include "io/channels.h"
#include "io/free_input.h"
#include "io/record_format.h"

namespace ade1d {

namespace {

// Every question is answered by one line from the console; only its first character
// counts, "Y" or "y" being yes, as for every yes/no answer of the run.
bool ask(const RecordFormat& question) {
  write_formatted(CONSOLE_OUT, question);
  return read_yes(CONSOLE_IN);
}

// The whole typed line is the name; the channel layer removes the blanks around it
// when it looks the name up and opens it.
std::string ask_file_name() {
  static const RecordFormat qn = parse_format(R"(" FILE NAME ?")");
  write_formatted(CONSOLE_OUT, qn);
  return std::string(read_line(CONSOLE_IN));
}

// The name shows as typed, blank-padded to its 20-column field, or whole when longer;
// so the field's width is known only when the name has been typed.
void write_missing_input(std::string_view typed) {
  const std::size_t width = typed.size() < 20 ? 20 : typed.size();
  const RecordFormat mi = parse_format(R"(" INPUT FILE", A)" + std::to_string(width) +
                                       R"(, " DOES NOT EXIST OR IS NOT ", "READABLE")");
  std::string padded(typed);
  padded.resize(width, ' ');
  write_formatted(CONSOLE_OUT, mi, {item(std::string_view(padded))});
}

void select_input(int32_t& in_unit) {
  static const RecordFormat q1 = parse_format(R"(" DO YOU WANT CONSOLE INPUT (Y) ?")");
  if (ask(q1)) {
    in_unit = CONSOLE_IN;
    return;
  }
  const std::string name = ask_file_name();
  in_unit = INPUT_FILE;
  if (!file_exists(name)) {
    write_missing_input(name);
    stop_with_code(10, "10");
  }
  open_channel(INPUT_FILE, name, OpenStatus::old_file);
  rewind_channel(in_unit);
}

void select_output(int32_t& out_unit) {
  static const RecordFormat q2 = parse_format(R"(" DO YOU WANT CONSOLE OUTPUT (Y) ?")");
  static const RecordFormat q3 = parse_format(R"(" DO YOU WANT THE OUTPUT PRINTED (Y) ?")");
  static const RecordFormat q4 =
      parse_format(R"(" THE OUTPUT FILE ALREADY EXISTS", /, " DO YOU WANT", " TO  OVERWRITE IT  (Y) ?")");
  if (ask(q2)) {
    out_unit = CONSOLE_OUT;
    return;
  }
  if (ask(q3)) {
    out_unit = PRINTER;
    open_channel(PRINTER, "PRN", OpenStatus::none);
    return;
  }
  out_unit = OUTPUT_FILE;
  const std::string name = ask_file_name();
  if (!file_exists(name)) {
    open_channel(OUTPUT_FILE, name, OpenStatus::new_file);
    return;
  }
  if (!ask(q4)) stop_with_code(20, "20");
  // The old content goes only when the first result record is written after the rewind.
  open_channel(OUTPUT_FILE, name, OpenStatus::old_file);
  rewind_channel(OUTPUT_FILE);
}

}  // namespace

void select_channels(int32_t& in_unit, int32_t& out_unit) {
  select_input(in_unit);
  select_output(out_unit);
}

}  // namespace ade1d
