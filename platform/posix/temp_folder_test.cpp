/*
 * Checks which folder temp_folder gives for a TMPDIR with extra separators, for the root alone and
 * for no TMPDIR.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"

namespace platform {
namespace {

TEST(PosixTempFolderTest, OnlyOneTrailingSeparatorGoes) {
  testing::ScratchFolder scratch;
  // The scratch folder must exist first, as its constructor itself asks for the temp folder.
  testing::ScopedEnvironment env("TMPDIR", (scratch.path() + "//").c_str());
  PathBuffer buffer{};
  ASSERT_NE(temp_folder(buffer), nullptr);
  EXPECT_EQ(std::string(buffer.data()), scratch.path() + "/");
}

TEST(PosixTempFolderTest, RootAndDefault) {
  {
    testing::ScopedEnvironment env("TMPDIR", "/");
    PathBuffer buffer{};
    ASSERT_NE(temp_folder(buffer), nullptr);
    EXPECT_EQ(std::string(buffer.data()), "");  // like C:\ giving C:
  }
  // Null unsets the variable, so temp_path falls back to /tmp and adds a separator, which
  // temp_folder drops again.
  testing::ScopedEnvironment unset("TMPDIR", nullptr);
  PathBuffer buffer{};
  ASSERT_NE(temp_folder(buffer), nullptr);
  EXPECT_EQ(std::string(buffer.data()), "/tmp");
}

}  // namespace
}  // namespace platform
