/*
 * Pins down the text rules under the channel layer: names, records on their way to a device or a
 * file, and input cut into lines. A device record is tried against a given line state, since the
 * same record sends different bytes when a line is still open. Most line cases go through
 * lines_of, which calls next_line until it gives false; the last test keeps the position itself
 * across calls.
 */
#include "io/channel_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ade1d {

namespace {

TEST(ChannelNames, BlanksAroundANameGoButTabsStay) {
  EXPECT_EQ(trim_blanks("  data.in  "), "data.in");
  EXPECT_EQ(trim_blanks("\tdata.in "), "\tdata.in");
  EXPECT_EQ(trim_blanks("a b"), "a b");
  EXPECT_EQ(trim_blanks("    "), "");
  EXPECT_EQ(trim_blanks(""), "");
}

TEST(ChannelNames, DeviceIsTheStemBeforeTheFirstDotInAnyCase) {
  const struct {
    const char* name;
    Device device;
  } cases[] = {
      {"con", Device::console}, {"CON", Device::console},  {"Con.txt", Device::console},
      {"PRN", Device::printer}, {"prn.a.b", Device::printer}, {"pRn.", Device::printer},
      {"conx", Device::none},   {"xcon", Device::none},       {"co", Device::none},
      {".con", Device::none},   {"\tcon", Device::none},      {"dir/con", Device::none},
      {"lpt1", Device::none},   {"", Device::none},
  };
  for (const auto& c : cases) EXPECT_EQ(device_named(c.name), c.device) << c.name;
}

TEST(DeviceRecords, ControlCharacterSelectsTheMovementBeforeTheRest) {
  const struct {
    // True when an earlier record left its line open. With "0ab" an open line gives two CR LF, one
    // ending it and one for the blank line; with none open only the second is sent.
    bool pending;
    const char* record;
    const char* sent;
  } cases[] = {
      {false, " ab", "ab"},          {true, " ab", "\r\nab"},           {false, "", ""},
      {true, "", "\r\n"},            {true, "xab", "\r\nab"},           {false, "0ab", "\r\nab"},
      {true, "0ab", "\r\n\r\nab"},   {false, "1ab", "\r\n\f\b \rab"},   {true, "1ab", "\r\n\f\b \rab"},
      {false, "+ab", "\rab"},        {true, "+ab", "\rab"},             {true, "0", "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    // The text already in the buffer must survive, so a record is appended and never replaces it.
    std::string out = "<";
    bool pending = c.pending;
    append_device_record(out, pending, c.record);
    EXPECT_EQ(out, std::string("<") + c.sent) << c.pending << " '" << c.record << "'";
    // Even the empty record that sends nothing leaves a line open behind it.
    EXPECT_TRUE(pending);
  }
}

TEST(FileRecords, BytesExactlyThenCrLf) {
  std::string out;
  append_file_record(out, " ab");
  append_file_record(out, "");
  // The explicit length keeps the NUL, where a plain literal would end. The total is 5 + 2 + 4 =
  // 11 bytes.
  append_file_record(out, std::string_view("0\0", 2));
  EXPECT_EQ(out, std::string(" ab\r\n\r\n0\0\r\n", 11));
}

std::vector<std::string> lines_of(std::string_view data, bool complete) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  std::string_view line;
  while (next_line(data, pos, complete, line)) lines.emplace_back(line);
  return lines;
}

TEST(InputLines, LineEndsAtLfAndOnlyTheCrBeforeItGoes) {
  using L = std::vector<std::string>;
  EXPECT_EQ(lines_of("a\nb\r\n", true), (L{"a", "b"}));
  EXPECT_EQ(lines_of("a\r\r\nb\rc\n", true), (L{"a\r", "b\rc"}));
  EXPECT_EQ(lines_of("\n\r\n", true), (L{"", ""}));
  EXPECT_EQ(lines_of("a\nlast", true), (L{"a", "last"}));
  EXPECT_EQ(lines_of("a\nlast\r", true), (L{"a", "last"}));
  EXPECT_EQ(lines_of("a\nlast\r\r", true), (L{"a", "last\r"}));
  EXPECT_EQ(lines_of(std::string_view("x\0y\n", 4), true), (L{std::string("x\0y", 3)}));
  EXPECT_EQ(lines_of("", true), L{});
}

TEST(InputLines, IncompleteDataHoldsBackItsLastLine) {
  std::size_t pos = 0;
  std::string_view line;
  const std::string_view data = "a\nparti\r";
  ASSERT_TRUE(next_line(data, pos, false, line));
  EXPECT_EQ(line, "a");
  // The CR may still be followed by its LF, so the call gives no line and leaves the position just
  // after "a\n".
  EXPECT_FALSE(next_line(data, pos, false, line));
  EXPECT_EQ(pos, 2u);
  ASSERT_TRUE(next_line(data, pos, true, line));
  EXPECT_EQ(line, "parti");
  EXPECT_FALSE(next_line(data, pos, true, line));
}

}  // namespace

}  // namespace ade1d
