// The POSIX stand-ins read the special folders from the environment, which
// lets these tests make the 32-bit folder unavailable (not observable under
// Wine, where both folders coincide for a 32-bit process).
#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"

namespace platform {
namespace {

using testing::ScopedEnvironment;
using testing::ScratchFolder;

TEST(PosixSpecialFolderTest, Kind2FallsBackToKind1) {
  ScratchFolder scratch;
  const std::string common = scratch / "Common Files";
  ScopedEnvironment c("QARN_COMMON_FILES", common.c_str());
  ScopedEnvironment x86("QARN_COMMON_FILES_X86", "");  // the system cannot give it
  PathBuffer buffer{};
  ASSERT_NE(special_folder(buffer, 2), nullptr);
  EXPECT_EQ(std::string(buffer.data()), common);
  EXPECT_TRUE(path_exists(common.c_str()));  // created on demand
}

TEST(PosixSpecialFolderTest, KindsMapToTheirFolders) {
  ScratchFolder scratch;
  ScopedEnvironment c("QARN_COMMON_FILES", (scratch / "common").c_str());
  ScopedEnvironment x86("QARN_COMMON_FILES_X86", (scratch / "x86").c_str());
  ScopedEnvironment data("QARN_COMMON_APPDATA", (scratch / "data").c_str());
  struct Case {
    int kind;
    const char* folder;
  };
  const Case cases[] = {{1, "common"}, {3, "common"}, {2, "x86"},
                        {0, "x86"},    {7, "x86"},    {255, "data"}};
  for (const Case& k : cases) {
    PathBuffer buffer{};
    ASSERT_NE(special_folder(buffer, k.kind), nullptr) << k.kind;
    EXPECT_EQ(std::string(buffer.data()), scratch / k.folder) << k.kind;
  }
}

TEST(PosixSpecialFolderTest, FailuresWithoutSecondAttempt) {
  ScratchFolder scratch;
  ScopedEnvironment c("QARN_COMMON_FILES", "");
  ScopedEnvironment x86("QARN_COMMON_FILES_X86", "");
  ScopedEnvironment data("QARN_COMMON_APPDATA", "");
  PathBuffer buffer{};
  EXPECT_EQ(special_folder(buffer, 2), nullptr);
  EXPECT_EQ(special_folder(buffer, 1), nullptr);
  ScopedEnvironment common_ok("QARN_COMMON_FILES", (scratch / "common").c_str());
  EXPECT_EQ(special_folder(buffer, 255), nullptr);  // no fallback for this kind
}

}  // namespace
}  // namespace platform
