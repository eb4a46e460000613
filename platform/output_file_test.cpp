// Output files replaced in one step: created exclusively beside the target,
// removed unless they replace it, and never reported as the target once
// another writer has put its own file there.
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"

namespace platform {
namespace {

using testing::ScratchFolder;

bool Write(OutputFile& file, const std::string& bytes) {
  return file.IsOpen() && std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) == bytes.size();
}

TEST(OutputFileTest, TemporaryNamesLieBesideTheTargetAndHideIt) {
  const std::string sep(1, kPathSeparator);
  struct Case {
    std::string target;
    std::string expected;
  };
  const Case cases[] = {
      {"out.vdct", ".out.vdct.00000000000000ff.tmp"},
      {"a/b/out.vdct", "a/b/.out.vdct.00000000000000ff.tmp"},
      {"a" + sep + "x.po", "a" + sep + ".x.po.00000000000000ff.tmp"},
      {"/out", "/.out.00000000000000ff.tmp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputFile::TemporaryName(c.target, 0xFF), c.expected) << c.target;
  }
  EXPECT_NE(OutputFile::TemporaryName("o", 1), OutputFile::TemporaryName("o", 2));
}

TEST(OutputFileTest, ReplacesTheTargetAndLeavesNothingBehind) {
  ScratchFolder scratch;
  const std::string target = scratch / "out.vdct";
  ScratchFolder::write_file(target, "old");
  {
    OutputFile file(target);
    ASSERT_TRUE(file.IsOpen());
    // The target and, unless it has none, the temporary file's name.
    EXPECT_EQ(scratch.names().size(), file.Unnamed() ? 1u : 2u);
    ASSERT_TRUE(Write(file, "new bytes"));
    EXPECT_EQ(ScratchFolder::read_file(target), "old");  // until replaced
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ScratchFolder::read_file(file.TemporaryPath()), "new bytes");
    EXPECT_EQ(file.Replace(), OutputFile::Outcome::kReplaced);
    EXPECT_TRUE(file.StillInPlace());
  }
  EXPECT_EQ(ScratchFolder::read_file(target), "new bytes");
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.vdct"});
}

TEST(OutputFileTest, AFileNotPutInPlaceIsRemoved) {
  ScratchFolder scratch;
  const std::string target = scratch / "out.vdct";
  ScratchFolder::write_file(target, "old");
  {
    OutputFile written_not_replaced(target);
    ASSERT_TRUE(Write(written_not_replaced, "lost"));
    OutputFile closed_not_replaced(target);
    ASSERT_TRUE(Write(closed_not_replaced, "lost too"));
    ASSERT_TRUE(closed_not_replaced.Close());
    EXPECT_EQ(scratch.names().size(), written_not_replaced.Unnamed() ? 1u : 3u);
  }
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.vdct"});
  EXPECT_EQ(ScratchFolder::read_file(target), "old");

  // A folder in the target's place cannot be replaced: the file goes.
  const std::string folder = scratch / "folder";
  ASSERT_EQ(make_directory(folder.c_str()), 0);
  {
    OutputFile file(folder);
    ASSERT_TRUE(Write(file, "x"));
    EXPECT_EQ(file.Replace(), OutputFile::Outcome::kFailed);
    EXPECT_FALSE(file.StillInPlace());
  }
  EXPECT_EQ(scratch.names(), (std::vector<std::string>{"folder", "out.vdct"}));
  // No folder, no file.
  OutputFile nowhere(scratch / "none" + std::string(1, kPathSeparator) + "out.vdct");
  EXPECT_FALSE(nowhere.IsOpen());
  EXPECT_EQ(nowhere.Replace(), OutputFile::Outcome::kFailed);
}

TEST(OutputFileTest, NamesThatExistAreNeverWrittenThrough) {
  ScratchFolder scratch;
  const std::string target = scratch / "out.vdct";
  // What a fixed temporary name would have met.
  const std::string planted = target + ".tmp";
  ScratchFolder::write_file(planted, "planted");
  OutputFile file(target);
  ASSERT_TRUE(Write(file, "mine"));
  ASSERT_EQ(file.Replace(), OutputFile::Outcome::kReplaced);
  EXPECT_EQ(ScratchFolder::read_file(planted), "planted");
  EXPECT_EQ(ScratchFolder::read_file(target), "mine");
}

// Two writers of one target: each puts its own whole file there, and only
// the one whose file is there now may say so.
TEST(OutputFileTest, OverlappingWritersKnowWhoseFileIsInPlace) {
  ScratchFolder scratch;
  const std::string target = scratch / "out.vdct";
  OutputFile first(target);
  OutputFile second(target);
  ASSERT_TRUE(first.IsOpen() && second.IsOpen());
  EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
  ASSERT_TRUE(Write(first, "first") && Write(second, "second"));
  ASSERT_EQ(first.Replace(), OutputFile::Outcome::kReplaced);
  EXPECT_TRUE(first.StillInPlace());
  ASSERT_EQ(second.Replace(), OutputFile::Outcome::kReplaced);
  EXPECT_FALSE(first.StillInPlace());
  EXPECT_TRUE(second.StillInPlace());
  EXPECT_EQ(ScratchFolder::read_file(target), "second");
  EXPECT_EQ(second.Replace(), OutputFile::Outcome::kFailed);  // once only
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.vdct"});
}

}  // namespace
}  // namespace platform
