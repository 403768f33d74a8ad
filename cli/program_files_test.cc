/*
 * Runs the reading of inputs, the comparison of outputs and the staging of output sets against
 * real files. Each test makes its own temporary folder, and most faults are compared as formatted
 * text, where an empty string means no fault. An output goes into a set through stage_output, or
 * through begin_output, append_output and end_output, and leaves it through commit_outputs or
 * discard_outputs. Several tests list the folder at the end, so a temporary file left behind makes
 * them fail.
 */
#include "cli/program_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/program_output.h"
#include "testing/file_testing.h"

namespace ade1d {

namespace {

TEST(ProgramFiles, OutputsAreComparedAsFiles) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/run.out", "x");
  write_file(dir + "/run.in", "y");
  ASSERT_EQ(symlink((dir + "/run.out").c_str(), (dir + "/link.out").c_str()), 0);
  ASSERT_EQ(symlink("a.out", (dir + "/b.out").c_str()), 0);  // dangling: it would make a.out
  const std::vector<std::string> inputs = {dir + "/run.out", dir + "/run.in"};
  struct Case {
    std::vector<std::string> outputs;
    std::string expected;  // "" when the outputs are all files of their own
  };
  // The empty name in the first case is skipped. The folder of missing/f.svg does not exist, so it
  // has no device and inode to compare, yet the same name given twice must still count as one
  // file.
  const Case cases[] = {
      {{dir + "/run.svg", dir + "/run.csv", ""}, ""},
      {{dir + "/./run.out"}, dir + "/./run.out: would overwrite the input file " + dir + "/run.out"},
      {{dir + "/run.svg", dir + "/../" + std::filesystem::path(dir).filename().string() + "/run.in"},
       dir + "/../" + std::filesystem::path(dir).filename().string() + "/run.in: would overwrite the input file " +
           dir + "/run.in"},
      {{dir + "/link.out"}, dir + "/link.out: would overwrite the input file " + dir + "/run.out"},
      {{dir + "/f.svg", dir + "/./f.svg"}, dir + "/./f.svg: is also the output " + dir + "/f.svg"},
      {{dir + "/missing/f.svg", dir + "/missing/f.svg"}, dir + "/missing/f.svg: is also the output " + dir + "/missing/f.svg"},
      {{dir + "/a.out", dir + "/b.out"}, dir + "/b.out: is also the output " + dir + "/a.out"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_diagnostic(overlapping_output(inputs, c.outputs)), c.expected);
}

TEST(ProgramFiles, OutputsAppearTogetherOrNotAtAll) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/b.csv", "old");
  OutputSet set;
  ASSERT_EQ(format_diagnostic(stage_output(set, dir + "/a.svg", "figure")), "");
  ASSERT_EQ(format_diagnostic(stage_output(set, dir + "/b.csv", "table")), "");
  EXPECT_EQ(read_file(dir + "/b.csv"), "old");  // nothing is in place before the commit
  // A stage that fails must leave the two outputs staged before it alone. Only the start of the
  // message is compared, since rfind from position 0 can match nowhere else.
  const Diagnostic fault = stage_output(set, dir + "/no/such/folder/c.csv", "rows");
  EXPECT_EQ(format_diagnostic(fault).rfind(dir + "/no/such/folder/c.csv: cannot be written: ", 0), 0u)
      << format_diagnostic(fault);

  // Both temporaries go: a.svg never appears and b.csv keeps its old text. The same set is staged
  // again below, so discarding has to leave it usable.
  discard_outputs(set);
  EXPECT_EQ(files_in(dir), std::vector<std::string>{"b.csv"});
  EXPECT_EQ(read_file(dir + "/b.csv"), "old");

  ASSERT_EQ(format_diagnostic(stage_output(set, dir + "/a.svg", "figure")), "");
  ASSERT_EQ(format_diagnostic(stage_output(set, dir + "/b.csv", "table")), "");
  ASSERT_EQ(format_diagnostic(commit_outputs(set)), "");
  EXPECT_EQ(files_in(dir), (std::vector<std::string>{"a.svg", "b.csv"}));
  EXPECT_EQ(read_file(dir + "/a.svg"), "figure");
  EXPECT_EQ(read_file(dir + "/b.csv"), "table");
  struct stat info {};
  ASSERT_EQ(stat((dir + "/a.svg").c_str(), &info), 0);
  // The mask can only be read by setting it, so it is put back at once. A new output gets the
  // permissions of any newly created file: with a mask of 022, 0666 becomes 0644.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// A file replaced keeps its permissions, and its owner where the system lets the program
// give it (a program run by root).
TEST(ProgramFiles, AReplacedFileKeepsItsPermissionsAndOwner) {
  const std::string dir = make_temp_dir();
  const std::string file = dir + "/kept.csv";
  write_file(file, "old");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  // Only root may give a file to another owner, so the owner is checked in that case alone. The
  // two ids need no account, as chown takes plain numbers.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(file.c_str(), 1234, 4321), 0);
  }
  OutputSet set;
  ASSERT_EQ(format_diagnostic(stage_output(set, file, "new")), "");
  ASSERT_EQ(format_diagnostic(commit_outputs(set)), "");
  EXPECT_EQ(read_file(file), "new");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // The mask 07777 takes in the set-id and sticky bits too, so a replacement that gained one of
  // them would fail here.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 4321u);
  }
}

TEST(ProgramFiles, AnOutputWrittenAPieceAtATimeIsPutInPlaceWhenEnded) {
  const std::string dir = make_temp_dir();
  OutputSet set;
  ASSERT_EQ(format_diagnostic(begin_output(set, dir + "/rows.csv")), "");
  for (const char* piece : {"step,time\n", "1,0.1\n", "2,0.2\n"}) ASSERT_FALSE(failed(append_output(set, piece)));
  ASSERT_EQ(format_diagnostic(end_output(set)), "");
  // An output ended takes nothing more, and the set stays as it was.
  EXPECT_EQ(format_diagnostic(append_output(set, "3,0.3\n")),
            dir + "/rows.csv: cannot be written: Bad file descriptor");
  EXPECT_EQ(format_diagnostic(end_output(set)), dir + "/rows.csv: cannot be written: Bad file descriptor");
  // A refused append or end keeps the finished output in the set, unlike a failed write, which
  // drops its output.
  ASSERT_EQ(set.files.size(), 1u);
  ASSERT_EQ(format_diagnostic(begin_output(set, dir + "/open.csv")), "");  // begun, never ended: neither goes
  // The fault names the output still open, but the finished rows.csv is discarded with it. The set
  // is empty again for the next begin_output.
  EXPECT_EQ(format_diagnostic(commit_outputs(set)), dir + "/open.csv: cannot be written: Invalid argument");
  EXPECT_TRUE(files_in(dir).empty());

  ASSERT_EQ(format_diagnostic(begin_output(set, dir + "/rows.csv")), "");
  for (const char* piece : {"step,time\n", "1,0.1\n", "2,0.2\n"}) ASSERT_FALSE(failed(append_output(set, piece)));
  ASSERT_EQ(format_diagnostic(end_output(set)), "");
  ASSERT_EQ(format_diagnostic(commit_outputs(set)), "");
  EXPECT_EQ(read_file(dir + "/rows.csv"), "step,time\n1,0.1\n2,0.2\n");

  // A write that fails, here at a file-size limit, takes its temporary file with it.
  ASSERT_EQ(format_diagnostic(begin_output(set, dir + "/big.csv")), "");
  // This has to come before the limit is set: the default action of SIGXFSZ would end the test
  // program instead of letting the write fail.
  ignore_write_signals();
  rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  // Only the soft limit is lowered. The hard limit stays, so the saved value can be restored
  // without privileges. Of the ten bytes appended below, at most four fit.
  limited.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const Diagnostic appended = append_output(set, "0123456789");
  // The limit holds for the whole process, so it is lifted before the checks, whose own output
  // could otherwise be cut short.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(format_diagnostic(appended), dir + "/big.csv: cannot be written: File too large");
  EXPECT_TRUE(set.files.empty());
  EXPECT_EQ(files_in(dir), std::vector<std::string>{"rows.csv"});
}

TEST(ProgramFiles, TargetsThatCannotTakeAnOutputAreKnownBeforehand) {
  const std::string dir = make_temp_dir();
  ASSERT_EQ(mkdir((dir + "/figs").c_str(), 0755), 0);
  write_file(dir + "/file", "");
  ASSERT_EQ(symlink("figs", (dir + "/to_figs").c_str()), 0);
  const struct {
    std::string target;
    std::string refusal;
  } cases[] = {
      {dir + "/new.svg", ""},
      {dir + "/file", ""},
      {"/dev/null", ""},
      {dir + "/figs", dir + "/figs: is a folder, not a file"},
      {dir + "/to_figs", dir + "/to_figs: is a folder, not a file"},
      {dir + "/none/f.svg", dir + "/none/f.svg: cannot be written: No such file or directory"},
      {dir + "/file/f.svg", dir + "/file/f.svg: cannot be written: Not a directory"},
      {dir + "/" + std::string(256, 'n'), dir + "/" + std::string(256, 'n') + ": cannot be written: File name too long"},
  };
  // The check made beforehand and begin_output must give the same refusal for each target, and a
  // refused target must not enter the set. /dev/null counts as one file in the set although it is
  // written in place. The name of 256 letters is one longer than the usual limit of 255.
  for (const auto& c : cases) {
    EXPECT_EQ(format_diagnostic(refused_output({"", c.target})), c.refusal);
    OutputSet set;
    const Diagnostic begun = begin_output(set, c.target);
    EXPECT_EQ(format_diagnostic(begun), c.refusal);
    EXPECT_EQ(set.files.size(), c.refusal.empty() ? 1u : 0u) << c.target;
    discard_outputs(set);
  }
  EXPECT_EQ(files_in(dir), (std::vector<std::string>{"figs", "file", "to_figs"}));
}

// ".NAME.XXXXXX" is 8 bytes longer than NAME: for a name near the longest it is cut.
TEST(ProgramFiles, ANameAsLongAsANameMayBeIsStagedToo) {
  const std::string dir = make_temp_dir();
  // With 8 bytes added, 240 gives 248 and still fits in 255, while 249 gives 257 and 255 gives
  // 263, so the last two need the cut.
  for (const std::size_t length : {240u, 249u, 255u}) {
    const std::string name(length, 'o');
    OutputSet set;
    ASSERT_EQ(format_diagnostic(stage_output(set, dir + "/" + name, "figure")), "") << length;
    ASSERT_EQ(format_diagnostic(commit_outputs(set)), "");
    EXPECT_EQ(read_file(dir + "/" + name), "figure");
    std::filesystem::remove(dir + "/" + name);
  }
  EXPECT_TRUE(files_in(dir).empty());
}

TEST(ProgramFiles, InputsAreReadWholeWithinTheirCap) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/small", "0123456789");
  std::string text;
  // The cap is inclusive: ten bytes pass a cap of 10 and fail a cap of 9. The message gives the
  // cap in whole MiB, so 9 bytes show as 0.
  EXPECT_EQ(format_diagnostic(read_input_file(dir + "/small", text, 10)), "");
  EXPECT_EQ(text, "0123456789");
  EXPECT_EQ(format_diagnostic(read_input_file(dir + "/small", text, 9)),
            dir + "/small: longer than 0 MiB, too large to read");
  // text still held the ten digits of the read before, so this shows that a refusal clears it.
  EXPECT_EQ(text, "");
  // The device never reaches an end, so only counting the bytes as they come can stop the read.
  // The default cap of 1 << 26 bytes is 64 MiB.
  EXPECT_EQ(format_diagnostic(read_input_file("/dev/zero", text)), "/dev/zero: longer than 64 MiB, too large to read");
  EXPECT_EQ(format_diagnostic(read_input_file(dir, text)), dir + ": is a folder, not a file");
  // The file is the name as given, the message the reason, and no line.
  const Diagnostic missing = read_input_file(dir + "/none", text);
  EXPECT_EQ(missing.file, dir + "/none");
  EXPECT_EQ(missing.line, 0);
  EXPECT_EQ(missing.message, "cannot be read: No such file or directory");
}

}  // namespace

}  // namespace ade1d
