// What a reader may open: only regular files. A FIFO would block the first
// read until a writer comes, which may be never.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"

namespace platform {
namespace {

using testing::ScratchFolder;

TEST(PosixRegularFileTest, OnlyRegularFilesCount) {
  ScratchFolder scratch;
  const std::string file = scratch / "file";
  const std::string fifo = scratch / "fifo";
  const std::string link = scratch / "link";
  ScratchFolder::write_file(file, "x");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);

  EXPECT_TRUE(is_regular_file(file.c_str()));
  EXPECT_TRUE(is_regular_file(link.c_str()));  // links are followed
  for (const std::string& other :
       {fifo, scratch.path(), std::string("/dev/null"), scratch / "none", std::string()}) {
    EXPECT_FALSE(is_regular_file(other.c_str())) << other;
    EXPECT_EQ(path_exists(other.c_str()),
              other == fifo || other == scratch.path() || other == "/dev/null")
        << other;
  }
  EXPECT_FALSE(is_regular_file(nullptr));
}

}  // namespace
}  // namespace platform
