// End-to-end checks of the built program at the corners where it once differed from
// what its users see in the dialogs: pipes, files and the stand-in printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/process_testing.h"

namespace {

// The printer's name typed as the input file: the inquiry finds the device, the channel is
// connected to it and the rewind fails. Nothing is printed, so no print job is started,
// and whether a spooler could be started does not matter.
TEST(DeviceAsInputFile, ThePrinterIsRewoundNotPrintedOn) {
  for (const bool spooler_present : {true, false}) {
    SCOPED_TRACE(spooler_present ? "spooler present" : "spooler missing");
    const std::string dir = make_temp_dir();
    RunOptions options{.input = "n\nPrn.in\n", .cwd = dir};
    options.env = {spooler_present ? path_with_first(fake_lpr_path_dir(dir + "/printed"))
                                   : std::pair<std::string, std::string>{"PATH", dir + "/no_such_dir"}};
    const RunResult r = run_ade1d(options);
    EXPECT_EQ(r.out, "DO YOU WANT CONSOLE INPUT (Y) ?\r\nFILE NAME ?\r\n");
    EXPECT_EQ(r.err.substr(0, 17), "\r\nREWIND (PRN)\r\n-");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/printed")) << "a print job was started";
  }
}

}  // namespace
