/*
 * Checks the path functions against real files and folders, and the buffer copy against its exact
 * limits. sep() turns each '/' of a test path into the platform's separator, so the same cases
 * serve every target. The temp-folder cases steer temp_folder through the environment variable it
 * depends on, set anew for each case. Tests that write through a File close it in an inner block
 * before they look at the result.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/scratch_folder_test_util.h"

namespace platform {
namespace {

using testing::ScopedEnvironment;
using testing::ScratchFolder;

TEST(CopyToPathBufferTest, CopiesAndClearsUpToCount) {
  PathBuffer buffer;
  // A non-zero fill shows which positions the copy writes: 3 is the terminator, 4 to 9 are
  // cleared, and 10, the count itself, keeps its 'x'.
  buffer.fill('x');
  ASSERT_EQ(copy_to_path_buffer(buffer, "abc", 10), buffer.data());
  EXPECT_STREQ(buffer.data(), "abc");
  for (std::size_t i = 3; i < 10; ++i) EXPECT_EQ(buffer[i], '\0') << i;
  EXPECT_EQ(buffer[10], 'x');
  // count cuts the text
  ASSERT_NE(copy_to_path_buffer(buffer, "abcdef", 2), nullptr);
  EXPECT_STREQ(buffer.data(), "ab");
}

TEST(CopyToPathBufferTest, TextMustFitWithItsTerminator) {
  PathBuffer buffer{};
  const std::string fits(1023, 'a');
  const std::string too_long(1024, 'a');
  EXPECT_NE(copy_to_path_buffer(buffer, fits.c_str(), fits.size()), nullptr);
  EXPECT_EQ(copy_to_path_buffer(buffer, too_long.c_str(), too_long.size()), nullptr);
  // A larger count does not help: the scan stops at the NUL after 1024 bytes, and 1024 + 1 exceeds
  // the buffer.
  EXPECT_EQ(copy_to_path_buffer(buffer, too_long.c_str(), 4096), nullptr);
}

std::string sep(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    if (c == '/') c = kPathSeparator;
  }
  return out;
}

// Windows normalises the folder it reports, so a doubled separator can only be
// reported by the POSIX stand-in (see posix/temp_folder_test.cpp).
TEST(TempFolderTest, RemovesTheTrailingSeparator) {
  ScratchFolder scratch;
  struct Case {
    std::string reported;
    std::string expected;
  };
  const std::string base = scratch.path();
  // The first case has nothing to trim and must come back unchanged.
  const Case cases[] = {
      {base, base},
      {base + sep("/"), base},
  };
  for (const Case& c : cases) {
    ScopedEnvironment env(kTempFolderVariable, c.reported.c_str());
    PathBuffer buffer{};
    ASSERT_NE(temp_folder(buffer), nullptr) << c.reported;
    EXPECT_EQ(std::string(buffer.data()), c.expected) << c.reported;
  }
}

TEST(SpecialFolderTest, ProgramFilesCommonExists) {
  PathBuffer buffer{};
  // Where the 32-bit folder is not available, this passes through the fallback to the common one.
  ASSERT_NE(special_folder(buffer, kProgramFilesCommonX86), nullptr);
  EXPECT_TRUE(path_exists(buffer.data())) << buffer.data();
  PathBuffer common{};
  ASSERT_NE(special_folder(common, kProgramFilesCommon), nullptr);
  EXPECT_TRUE(path_exists(common.data()));
}

TEST(ModuleFolderTest, IsAnExistingFolderWithoutTrailingSeparator) {
  Utf8Text folder = module_folder();
  ASSERT_TRUE(folder);
  const std::string text = folder.get();
  // back() on an empty string is undefined, so the test must stop here if the text is empty.
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), kPathSeparator);
  EXPECT_TRUE(path_exists(folder.get()));
}

TEST(PathExistsTest, FilesAndFoldersExist) {
  ScratchFolder scratch;
  ScratchFolder::write_file(scratch / "file", "x");
  EXPECT_TRUE(path_exists(scratch.path().c_str()));
  EXPECT_TRUE(path_exists((scratch / "file").c_str()));
  EXPECT_FALSE(path_exists((scratch / "missing").c_str()));
  EXPECT_FALSE(path_exists(nullptr));
}

TEST(MakeDirectoryTest, CreatesOneLevelOnly) {
  ScratchFolder scratch;
  const std::string folder = scratch / "made";
  EXPECT_EQ(make_directory(folder.c_str()), 0);
  EXPECT_TRUE(path_exists(folder.c_str()));

  // Cleared first, so that a value left by an earlier call cannot pass for this one's.
  errno = 0;
  EXPECT_EQ(make_directory(folder.c_str()), -1);
  EXPECT_EQ(errno, EEXIST);

  const std::string deep = scratch / sep("missing/child");
  EXPECT_EQ(make_directory(deep.c_str()), -1);
  // The failed call must not have made the parent on its way.
  EXPECT_FALSE(path_exists((scratch / "missing").c_str()));

  errno = 0;
  EXPECT_EQ(make_directory(nullptr), -1);
  EXPECT_EQ(errno, EINVAL);
}

TEST(OpenForWritingTest, CreatesTruncatesAndReadsBack) {
  ScratchFolder scratch;
  const std::string path = scratch / "out.bin";
  ScratchFolder::write_file(path, "old contents");
  {
    // Leaving the block closes the file and so flushes the buffered text before it is read back.
    File f = open_for_writing(path.c_str());
    ASSERT_TRUE(f);
    std::fputs("a\nb", f.get());  // binary: no line-end translation
  }
  EXPECT_EQ(ScratchFolder::read_file(path), "a\nb");
  EXPECT_FALSE(open_for_writing((scratch / sep("missing/x")).c_str()));
}

TEST(CreateNewForWritingTest, RefusesAnExistingFile) {
  ScratchFolder scratch;
  const std::string path = scratch / "new";
  {
    File f = create_new_for_writing(path.c_str());
    ASSERT_TRUE(f);
    std::fputs("kept", f.get());
  }
  errno = 0;
  EXPECT_FALSE(create_new_for_writing(path.c_str()));
  EXPECT_EQ(errno, EEXIST);
  // The refused call must not have truncated the file either.
  EXPECT_EQ(ScratchFolder::read_file(path), "kept");
}

TEST(DeleteFileTest, DeletesByUtf8Path) {
  ScratchFolder scratch;
  // C3 A9 is U+00E9 in UTF-8, which takes a non-ASCII name through creation, lookup and deletion.
  const std::string path = scratch / "gone \xC3\xA9";
  ScratchFolder::write_file(path, "x");
  ASSERT_TRUE(path_exists(path.c_str()));
  EXPECT_TRUE(delete_file(path.c_str()));
  EXPECT_FALSE(path_exists(path.c_str()));
  EXPECT_FALSE(delete_file(path.c_str()));
  EXPECT_FALSE(delete_file(nullptr));
}

}  // namespace
}  // namespace platform
