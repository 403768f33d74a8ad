#include "io/record_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ade1d {

namespace {

std::vector<std::string> records(std::string_view notation, std::vector<FormatItem> items) {
  return format_records(parse_format(notation), items);
}

using Records = std::vector<std::string>;

TEST(RecordFormat, RecordsOfNotationAndItems) {
  struct Case {
    std::string_view notation;
    std::vector<FormatItem> items;
    Records expected;
  };
  const Case cases[] = {
      // Literals keep their blanks; commas and blanks both separate.
      {R"(" Enter the intial condition ")", {}, {" Enter the intial condition "}},
      {R"(" DO YOU WANT", " TO  OVERWRITE IT  (Y) ?")", {}, {" DO YOU WANT TO  OVERWRITE IT  (Y) ?"}},
      // The time record group, in both spellings.
      {R"(/ / / " Time=" G10.3 5X " Number of time steps=" I6 /)",
       {item(0.5f), item(int32_t{12})},
       {"", "", "", " Time=  .500          Number of time steps=    12", ""}},
      {R"(/, /, /, " Time=", G10.3, 5X, " Number of time steps=", I6, /)",
       {item(1000.0f), item(int32_t{1234567})},
       {"", "", "", " Time=  .100E+04      Number of time steps=******", ""}},
      // Five values to a record; the blanks owed before a sixth are dropped.
      {"5(2X, G12.5)",
       {item(1.0f), item(0.5f), item(0.0f), item(-0.5f), item(2.0f), item(3.0f), item(4.0f)},
       {"    1.0000        .50000        .00000       -.50000        2.0000    ",
        "    3.0000        4.0000    "}},
      {"5(2X, G12.5)",
       {item(1.0f), item(1.0f), item(1.0f), item(1.0f), item(1.0f)},
       {"    1.0000        1.0000        1.0000        1.0000        1.0000    "}},
      {"5(2X, G12.5)", {item(1.0f)}, {"    1.0000    "}},
      {"5(2X, G12.5)", {}, {""}},
      // Items running out: literals, blanks and / go on up to the next field.
      {R"(" a=", I3, " b=", I3, /, " c=", I3)", {item(int32_t{1})}, {" a=  1 b="}},
      {R"(" a=", I3, 2X, " end", /, " next", I3)", {item(int32_t{1})}, {" a=  1   end", " next"}},
      // Owed blanks at a record's end are dropped, before a literal they are written.
      {R"(" x", 5X, /, 2X, " y", 3X)", {}, {" x", "   y"}},
      // Empty records: at the start, at the end, and between two slashes.
      {R"(/, " a", /, /, " b", /)", {}, {"", " a", "", " b", ""}},
      {"/", {}, {"", ""}},
      // With no group a format with items left starts again from its beginning.
      {R"(" v=", F7.2)", {item(1.0f), item(-0.125f), item(0.125f)}, {" v=   1.00", " v=   -.13", " v=    .13"}},
      // Reversion to the last top-level group, not a nested one, with its full count.
      {R"(" head", 2(I2, 2(" ", I1)), /)",
       {item(int32_t{10}), item(int32_t{1}), item(int32_t{2}), item(int32_t{20}), item(int32_t{3}),
        item(int32_t{4}), item(int32_t{30}), item(int32_t{5})},
       {" head10 1 220 3 4", "", "30 5 "}},
      {R"(" a", (I2), " b", 2(I2))",
       {item(int32_t{1}), item(int32_t{2}), item(int32_t{3}), item(int32_t{4}), item(int32_t{5})},
       {" a 1 b 2 3", " 4 5"}},
      // Text fields: padded on the left, cut on the right.
      {R"(" INPUT FILE", A20, " DOES NOT EXIST")", {item(std::string_view("data.txt            "))},
       {" INPUT FILEdata.txt             DOES NOT EXIST"}},
      {"A1, A3", {item(std::string_view("yes")), item(std::string_view("n"))}, {"y  n"}},
      // The parameter report's mixture of fields, records separated by /.
      {R"(" ir=", 4X, I3, /, " dt=", F7.4, /, " D =", E12.5)",
       {item(int32_t{11}), item(0.01f), item(0.001f)},
       {" ir=     11", " dt=  .0100", " D =  .10000E-02"}},
  };
  for (const Case& c : cases) EXPECT_EQ(records(c.notation, c.items), c.expected) << c.notation;
}

TEST(RecordFormat, AFormatServesManyWrites) {
  const RecordFormat format = parse_format("5(2X, G12.5)");
  const std::vector<FormatItem> two = {item(1.0f), item(2.0f)};
  EXPECT_EQ(format_records(format, two), Records({"    1.0000        2.0000    "}));
  EXPECT_EQ(format_records(format, two), Records({"    1.0000        2.0000    "}));
}

// A field written back in the notation parses to the same field, so a format can be made
// from the fields of a record's description.
TEST(RecordFormat, FieldNotationParsesBack) {
  const FieldSpec fields[] = {{FieldCode::integer, 3, 0}, {FieldCode::fixed, 7, 2}, {FieldCode::fixed, 5, 0},
                              {FieldCode::exponent, 12, 5}, {FieldCode::general, 10, 3}, {FieldCode::text, 20, 0}};
  const char* notations[] = {"I3", "F7.2", "F5.0", "E12.5", "G10.3", "A20"};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    EXPECT_EQ(field_notation(fields[i]), notations[i]);
    const RecordFormat format = parse_format(field_notation(fields[i]));
    ASSERT_EQ(format.tokens.size(), 1u) << notations[i];
    EXPECT_EQ(format.tokens[0].field.code, fields[i].code) << notations[i];
    EXPECT_EQ(format.tokens[0].field.width, fields[i].width) << notations[i];
    EXPECT_EQ(format.tokens[0].field.decimals, fields[i].decimals) << notations[i];
  }
}

TEST(RecordFormatDeath, MisuseAborts) {
  const char* malformed[] = {R"(" open)", "5(I3", "I3)", "F7", "F7.", "Q3", "X", "0X", "0(I3)", "I0",
                             "F7.10", "E12.0", "I39", "2(2(2(2(2(2(2(2(2(I1)))))))))"};
  for (const char* notation : malformed) EXPECT_DEATH(parse_format(notation), "") << notation;
  EXPECT_DEATH(records("I3", {item(1.0f)}), "");
  EXPECT_DEATH(records("F7.2", {item(int32_t{1})}), "");
  EXPECT_DEATH(records("A1", {item(int32_t{1})}), "");
  EXPECT_DEATH(records("G10.3", {item(std::string_view("x"))}), "");
  EXPECT_DEATH(records(R"(" no fields")", {item(int32_t{1})}), "");
}

}  // namespace

}  // namespace ade1d
