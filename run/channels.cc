// STUB: replaced by the channel layer.
#include "run/channels.h"
#include <cstdio>
#include <cstdlib>
void set_command_line(int, char**) {}
void open_channel(int, std::string_view, OpenStatus) {}
bool file_exists(std::string_view) { return false; }
void rewind_channel(int) {}
// The text is written by its length, so it needs no terminating zero; carriage return and line
// feed follow it.
void write_record(int, std::string_view r) { std::fwrite(r.data(), 1, r.size(), stdout); std::fputs("\r\n", stdout); }
std::string_view read_line(int) { std::exit(1); }
// The closing line is written before exit, which flushes stdout and reports success.
void stop_normal() { std::fputs("Stop - Program terminated.\r\n", stdout); std::exit(0); }
void stop_with_code(int code, std::string_view) { std::exit(code); }
void stop_refused() { std::exit(1); }
void fail_channel(int, std::string_view, std::string_view) { std::exit(1); }
