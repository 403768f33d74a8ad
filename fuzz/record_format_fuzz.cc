// Fuzzes the record formatter: every data field the program writes, alone and inside the
// program's own records (the parameter report, the time record, the profile values five to
// a record), must give exactly the characters of the slow exact path.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "io/decimal_reference_testing.h"
#include "io/record_format.h"

using namespace ade1d;

namespace {

// The input, taken a few bytes at a time; past its end every read gives zeros.
struct Bytes {
  const uint8_t* data;
  size_t size;
  // The check functions take Bytes by reference so that this position carries on; a copy would
  // hand the same bytes out twice.
  size_t at = 0;
  bool done() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint32_t word() {
    uint32_t w = 0;
    // The first byte ends up highest, whatever the host's byte order: 3F 80 00 00 makes
    // 0x3F800000, which real() returns as 1.0.
    for (int i = 0; i < 4; ++i) w = (w << 8) | byte();
    return w;
  }
  float real() {
    const uint32_t bits = word();
    float v;
    // The bits are copied, not converted, so NaNs, infinities, subnormals and negative zero reach
    // the formatter too.
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
};

// The notation is parsed for the formatter under test and the form goes to the reference, so the
// two must describe the same field.
struct Field {
  const char* notation;
  FieldSpec form;
};
// A selector byte picks the position here, modulo the eleven entries: 13 gives 2, the F7.1 field.
// Reordering or inserting entries changes what a saved input tests.
const Field FIELDS[] = {
    {"I3", {FieldCode::integer, 3, 0}},    {"I6", {FieldCode::integer, 6, 0}},
    {"F7.1", {FieldCode::fixed, 7, 1}},    {"F7.2", {FieldCode::fixed, 7, 2}},
    {"F7.3", {FieldCode::fixed, 7, 3}},    {"F7.4", {FieldCode::fixed, 7, 4}},
    {"E12.5", {FieldCode::exponent, 12, 5}}, {"G10.3", {FieldCode::general, 10, 3}},
    {"G12.5", {FieldCode::general, 12, 5}}, {"A1", {FieldCode::text, 1, 0}},
    {"A20", {FieldCode::text, 20, 0}},
};
constexpr FieldSpec F7_1{FieldCode::fixed, 7, 1}, F7_2{FieldCode::fixed, 7, 2}, F7_3{FieldCode::fixed, 7, 3},
    F7_4{FieldCode::fixed, 7, 4}, E12_5{FieldCode::exponent, 12, 5}, G10_3{FieldCode::general, 10, 3},
    G12_5{FieldCode::general, 12, 5}, I3{FieldCode::integer, 3, 0}, I6{FieldCode::integer, 6, 0};

[[noreturn]] void mismatch(const char* what, const std::vector<std::string>& got,
                           const std::vector<std::string>& want) {
  std::fprintf(stderr, "%s: %zu records, expected %zu\n", what, got.size(), want.size());
  for (size_t i = 0; i < got.size() || i < want.size(); ++i)
    std::fprintf(stderr, "  got  [%s]\n  want [%s]\n", i < got.size() ? got[i].c_str() : "-",
                 i < want.size() ? want[i].c_str() : "-");
  std::abort();
}
void expect(const char* what, const std::vector<std::string>& got, const std::vector<std::string>& want) {
  if (got != want) mismatch(what, got, want);
}

// One field alone: one record of exactly its w characters.
void check_single_field(Bytes& in) {
  // Parsed once per process and kept in the order of FIELDS, since one index serves both.
  static std::vector<RecordFormat> formats = [] {
    std::vector<RecordFormat> f;
    for (const Field& field : FIELDS) f.push_back(parse_format(field.notation));
    return f;
  }();
  const size_t which = in.byte() % std::size(FIELDS);
  const Field& field = FIELDS[which];
  std::string want;
  std::vector<std::string> got;
  if (field.form.code == FieldCode::integer) {
    const int32_t v = static_cast<int32_t>(in.word());
    const FormatItem items[] = {item(v)};
    got = format_records(formats[which], items);
    want = reference_integer_field(field.form, v);
  } else if (field.form.code == FieldCode::text) {
    // Lengths run from 0 to 23, so a text can be empty, shorter than the 20 columns of A20,
    // exactly as wide, or too long.
    std::string text(in.byte() % 24, ' ');
    for (char& c : text) c = static_cast<char>(in.byte());
    const FormatItem items[] = {item(std::string_view(text))};
    got = format_records(formats[which], items);
    want = reference_text_field(field.form, text);
  } else {
    const float v = in.real();
    const FormatItem items[] = {item(v)};
    got = format_records(formats[which], items);
    want = reference_real_field(field.form, v);
  }
  expect(field.notation, got, {want});
}

// The twelve report records, each a label and one value.
void check_report(Bytes& in) {
  // Eleven slashes part the twelve records. The 4X after " ir=" gives the four blanks that the
  // expected label carries itself.
  static const RecordFormat report = parse_format(
      R"(" Inlet=", F7.2, /, " Initial=", F7.2, /, " dx=", F7.3, /, " ir=", 4X, I3, /, )"
      R"(" dt=", F7.4, /, " Finish=", F7.1, /, " Rate=", F7.3, /, " Disp=", E12.5, /, )"
      R"(" Velocity=", E12.5, /, " Print=", F7.4, /, " Plot=", F7.4, /, " Peclet=", F7.3)");
  struct Line {
    const char* label;
    FieldSpec form;
  };
  // Values meet their fields by position alone, so the order and the forms here must follow the
  // format above.
  static const Line lines[] = {{" Inlet=", F7_2}, {" Initial=", F7_2}, {" dx=", F7_3}, {" ir=    ", I3},
                               {" dt=", F7_4},    {" Finish=", F7_1},  {" Rate=", F7_3}, {" Disp=", E12_5},
                               {" Velocity=", E12_5}, {" Print=", F7_4}, {" Plot=", F7_4}, {" Peclet=", F7_3}};
  std::vector<FormatItem> items;
  std::vector<std::string> want;
  for (const Line& line : lines) {
    if (line.form.code == FieldCode::integer) {
      const int32_t v = static_cast<int32_t>(in.word());
      items.push_back(item(v));
      want.push_back(line.label + reference_integer_field(line.form, v));
    } else {
      const float v = in.real();
      items.push_back(item(v));
      want.push_back(line.label + reference_real_field(line.form, v));
    }
  }
  expect("report", format_records(report, items), want);
}

// The time record group and a profile of 1..100 values, five to a record, each after two
// blanks; the last record ends with its last value.
void check_profile_block(Bytes& in) {
  // Three leading slashes leave three empty records and the closing one a fifth, empty too. The
  // blank that opens the second literal joins the 5X to make six blanks.
  static const RecordFormat time_record = parse_format(R"(/ / / " Time=" G10.3 5X " Number of time steps=" I6 /)");
  // Five values use up the format, and it starts over in a new record for the next: 7 values give
  // records of 5 and 2.
  static const RecordFormat values = parse_format("5(2X, G12.5)");
  const float time_now = in.real();
  const int32_t step_count = static_cast<int32_t>(in.word());
  const FormatItem time_items[] = {item(time_now), item(step_count)};
  expect("time record", format_records(time_record, time_items),
         {"", "", "",
          " Time=" + reference_real_field(G10_3, time_now) + "      Number of time steps=" +
              reference_integer_field(I6, step_count),
          ""});
  const int n = 1 + in.byte() % 100;
  std::vector<FormatItem> items;
  std::vector<std::string> want;
  for (int i = 0; i < n; ++i) {
    const float v = in.real();
    items.push_back(item(v));
    // A record is opened before values 0, 5, 10 and so on, so back() has an element from the first
    // pass on and exactly 5 values leave no empty record behind.
    if (i % 5 == 0) want.emplace_back();
    want.back() += "  " + reference_real_field(G12_5, v);
  }
  expect("profile values", format_records(values, items), want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  // Remainders 2 and 3 both go to single fields. An empty input reads as 0 and checks a report of
  // zeros.
  switch (in.byte() % 4) {
    case 0: check_report(in); break;
    case 1: check_profile_block(in); break;
    // Each pass takes at least its selector byte, so the loop ends.
    default:
      while (!in.done()) check_single_field(in);
  }
  return 0;
}
