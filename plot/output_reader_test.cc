/*
 * Tests the reading of ade1d output from text held in memory: example outputs, a run made on the
 * spot, damaged copies, and one example cut at every position from the end of its report. The
 * damaged and cut texts are made from sharp_front_cn.out, so the line numbers expected here follow
 * from its layout and change with it. The checks cover the values read, the line and message of a
 * refusal, and where an incomplete output stops being read.
 */
#include "plot/output_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "plot/plot_testing.h"

namespace ade1d {

namespace {

TEST(OutputReader, ReadsTheExampleOutputs) {
  struct Case {
    std::string name;
    int32_t ir;
    std::size_t blocks;
    int32_t last_step;
  };
  const std::vector<Case> cases = {
      {"sharp_front_cn", 51, 5, 121},       {"sharp_front_implicit", 51, 5, 121},
      {"sharp_front_explicit", 51, 5, 121}, {"characteristic", 51, 5, 31},
      {"decay", 41, 5, 200},                {"unstable_explicit", 21, 6, 21},
  };
  for (const Case& c : cases) {
    RunOutput out;
    const Diagnostic e = read_run_output(example_file(c.name + ".out"), out);
    ASSERT_FALSE(failed(e)) << c.name << ": " << e.message;
    EXPECT_EQ(out.ir, c.ir) << c.name;
    EXPECT_EQ(out.print_stride, 1) << c.name;
    // Without restricted printing the stride is 1, so a block holds one value for each grid point.
    EXPECT_EQ(out.points.size(), static_cast<std::size_t>(c.ir)) << c.name;
    ASSERT_EQ(out.blocks.size(), c.blocks) << c.name;
    EXPECT_EQ(out.blocks.front().step_count, 1) << c.name;
    EXPECT_EQ(out.blocks.back().step_count, c.last_step) << c.name;
    EXPECT_EQ(out.blocks.front().values.front(), 1.0) << c.name;  // the inlet
    EXPECT_FALSE(out.gcn_message || out.restricted) << c.name;
  }
  RunOutput out;
  ASSERT_EQ(read_run_output(example_file("sharp_front_cn.out"), out).line, 0);
  // The field is kept as text with its leading blanks, because check_params_match compares it
  // character by character.
  EXPECT_EQ(out.report_fields[7], "  .10000E-01");
  EXPECT_FLOAT_EQ(static_cast<float>(out.blocks[1].printed_time), 0.2f);
  EXPECT_FLOAT_EQ(static_cast<float>(out.blocks[0].values[2]), 0.024691f);
}

TEST(OutputReader, ReadsTheMessagesAndRecoversTheRestrictedStride) {
  // A real run: a weighting parameter outside 0..1 and restricted printing on 100 points.
  const std::string params = "1\n0\n100\n0.01\n0.05\n0\n0.01\n1\n1\n1.5\n0.02\n0.02\ny\n";
  RunOutput out;
  const Diagnostic e = read_run_output(ade1d_output(params), out);
  ASSERT_FALSE(failed(e)) << e.message;
  EXPECT_TRUE(out.gcn_message);
  EXPECT_TRUE(out.restricted);
  EXPECT_EQ(out.report_line, 6);
  // The blocks hold 10 values of 100 points: stride 9 would give (100 + 8) / 9 = 12 values, and 10
  // is the first stride to give (100 + 9) / 10 = 10.
  EXPECT_EQ(out.print_stride, 10);
  EXPECT_EQ(out.points, (std::vector<int32_t>{1, 11, 21, 31, 41, 51, 61, 71, 81, 91}));
  EXPECT_EQ(out.blocks.size(), 4u);  // steps 1, 2 and 4, then the last step 5
}

TEST(OutputReader, StrideFollowsFromTheCountOfValues) {
  // The printing shows every point, or every (ir / 10)-th from 1 when restricted.
  for (int32_t ir = 2; ir <= 100; ++ir) {
    EXPECT_EQ(stride_for_count(ir, ir), 1) << ir;
    // Below 20 points the restricted stride is 1 as well. For ir = 25 it is 2, which prints (25 +
    // 1) / 2 = 13 values, and the search must lead from 13 back to 2.
    const int32_t restricted = ir / 10 < 1 ? 1 : ir / 10;
    EXPECT_EQ(stride_for_count(ir, (ir + restricted - 1) / restricted), restricted) << ir;
  }
  // A stride from 1 to ir leaves at least one value, so a count of 0 has no stride and gives 0.
  EXPECT_EQ(stride_for_count(10, 0), 0);
}

// The example with one line replaced, removed or added (lines counted from 1).
std::string with_line(int line, const std::string& replacement, bool remove = false) {
  std::istringstream in(example_file("sharp_front_cn.out"));
  std::string text, l;
  for (int n = 1; std::getline(in, l); ++n) {
    if (n == line && remove) continue;
    // getline removes the line feed but leaves the carriage return in l, so adding "\n" restores
    // the CR LF. A replacement is put in as it stands and must bring its own line end.
    text += n == line ? replacement : l + "\n";
  }
  return text;
}

TEST(OutputReader, RefusesDamagedFilesNamingTheLine) {
  const std::string example = example_file("sharp_front_cn.out");
  struct Case {
    std::string what;
    std::string text;
    int line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty", "", 1, "report ends early"},
      {"another text", "Hello\r\n", 1, "Inlet Boundry Concentraion"},
      {"a mended label", with_line(8, " Dispersion Coefficient    =  .10000E-01\r\n"), 8, "Dispersion Coeffecient"},
      {"a letter in a report value", with_line(5, " Time Increment (dt)       =  .O050\r\n"), 5, "not a number"},
      {"too many grid points", with_line(4, " Number of Grid Points (ir)=    151\r\n"), 4, "2 to 100"},
      {"a value with a letter", with_line(19, "    .33870E-04    .37634X-05\r\n"), 19, "\".37634X-05\""},
      {"a value line of odd width", with_line(19, "    .33870E-04 \r\n"), 19, "five fields"},
      {"a block short of one value", with_line(44, "", true), 32, "holds 50 concentrations, the first 51"},
      {"no empty line after the time", with_line(17, "", true), 17, "empty line after the time record"},
      {"a time record without its label", with_line(16, " Tim=  .500E-02      Number of time steps=     1\r\n"),
       16, "time record"},
      {"steps going back", with_line(32, " Time=  .200          Number of time steps=     1\r\n"), 32,
       "does not increase"},
      {"nothing but the report", example.substr(0, example.find("\r\n\r\n\r\n")), 13, "no complete profile block"},
      {"a line of a megabyte", std::string(1 << 20, '\0'), 1, "longer than any record"},
      {"a damaged block before the end", with_line(20, "    .33870E-04 \r\n") + "  Stopping", 20, "five fields"},
      {"text after the final message", example + "more\r\n", 94, "text after"},
  };
  for (const Case& c : cases) {
    RunOutput out;
    const Diagnostic e = read_run_output(c.text, out);
    EXPECT_EQ(e.line, c.line) << c.what << ": " << e.message;
    EXPECT_NE(e.message.find(c.message), std::string::npos) << c.what << ": " << e.message;
  }
}

TEST(OutputReader, TakesUnprintableValuesAsGapsAndBareLineFeeds) {
  std::string text = with_line(19, "           NaN           Inf          -Inf  ************    .51623E-08\r\n");
  // Both texts are 16 characters long, the label's 6 and the time field's 10, because the reader
  // checks the length of the time record and the place of the step count.
  text.replace(text.find(" Time=  .200    "), 16, " Time=       Inf");  // a time past the float range
  RunOutput out;
  ASSERT_EQ(read_run_output(text, out).line, 0);
  const std::vector<double>& v = out.blocks[0].values;
  for (int i = 5; i < 9; ++i) EXPECT_TRUE(std::isnan(v[i])) << i;
  EXPECT_FLOAT_EQ(static_cast<float>(v[9]), 0.51623e-8f);
  // A time keeps its infinity, unlike a concentration, which becomes NaN.
  EXPECT_EQ(out.blocks[1].printed_time, INFINITY);

  std::string bare;
  for (const char c : example_file("sharp_front_cn.out"))
    if (c != '\r') bare += c;
  RunOutput lf;
  ASSERT_EQ(read_run_output(bare, lf).line, 0);
  EXPECT_EQ(lf.blocks.size(), 5u);
}

TEST(OutputReader, AnOutputCutAnywhereIsReadUpToItsLastCompleteBlock) {
  const std::string example = example_file("sharp_front_cn.out");
  RunOutput whole;
  ASSERT_EQ(read_run_output(example, whole).line, 0);
  ASSERT_TRUE(whole.complete);
  // Where each block's last value ends: before the next block's empty lines, or the message.
  std::vector<std::size_t> ends;
  // The first line end of the pattern closes the line before, and the other three are the empty
  // records ahead of a time record. The first match is therefore the end of the report, and each
  // later one the end of a block's values.
  const std::size_t first_time = example.find("\r\n\r\n\r\n\r\n Time=");  // after the report
  for (std::size_t at = example.find("\r\n\r\n\r\n\r\n Time=", first_time + 1); at != std::string::npos;
       at = example.find("\r\n\r\n\r\n\r\n Time=", at + 1)) {
    // The position lies before the line end of the last value record: a block counts as soon as
    // its last value is there, even without the CR LF.
    ends.push_back(at);
  }
  const std::size_t final_message = example.rfind("\r\n  Stopping") + 2;
  ends.push_back(final_message - 2);
  ASSERT_EQ(ends.size(), whole.blocks.size());
  // The whole text is left out, as it was read above; the longest cut lacks just the last
  // character.
  for (std::size_t cut = first_time; cut < example.size(); ++cut) {
    std::size_t expected = 0;
    while (expected < ends.size() && ends[expected] <= cut) ++expected;
    RunOutput out;
    const Diagnostic e = read_run_output(example.substr(0, cut), out);
    // Until the first block has all its values there is nothing to show, so the reading is an
    // error and not an incomplete output.
    if (expected == 0) {
      EXPECT_NE(e.message.find("no complete profile block"), std::string::npos) << cut << ": " << e.message;
      continue;
    }
    ASSERT_FALSE(failed(e)) << cut << ": " << e.message;
    EXPECT_EQ(out.complete, cut >= final_message + 25) << cut;  // the message whole, its line end aside
    ASSERT_EQ(out.blocks.size(), expected) << cut;
    EXPECT_TRUE(out.complete || out.end_line > out.blocks.back().line) << cut;
    for (std::size_t n = 0; n < expected; ++n) {
      EXPECT_EQ(out.blocks[n].values, whole.blocks[n].values) << cut << " block " << n;
    }
  }
  // Where the reading stopped: the first line it left out of the blocks.
  struct Case {
    std::string what;
    std::size_t cut;
    int end_line;
  };
  const std::vector<Case> cases = {
      {"after the last block", final_message, 93},
      {"within the final message", final_message + 4, 93},
      {"within a block's values", ends[3] - 20, 61},  // the block of step 120 starts there
      {"within a time record", example.find(" Time=  .600") + 8, 61},
  };
  for (const Case& c : cases) {
    RunOutput out;
    ASSERT_EQ(read_run_output(example.substr(0, c.cut), out).line, 0) << c.what;
    EXPECT_FALSE(out.complete) << c.what;
    EXPECT_EQ(out.end_line, c.end_line) << c.what;
  }
}

}  // namespace

}  // namespace ade1d
