// STUB: replaced by the record formats.
#include "run/record_format.h"
#include <cstdlib>
// Parsing yields a default format, formatting yields no records, and both writers return without
// using their arguments.
struct FormatToken {};
RecordFormat parse_format(std::string_view) { return {}; }
std::vector<std::string> format_records(const RecordFormat&, std::span<const FormatItem>) { return {}; }
void write_formatted(int, const RecordFormat&, std::span<const FormatItem>) {}
void write_free_text(int, std::string_view) {}
