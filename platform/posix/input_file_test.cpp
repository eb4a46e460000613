// A FIFO where a dictionary was expected: opening it must not wait for a
// writer, and it must not stay open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/input_file.h"
#include "platform/scratch_folder_test_util.h"

namespace platform {
namespace {

using testing::ScratchFolder;

TEST(PosixInputFileTest, PipesAndDevicesDoNotOpenAndNothingWaits) {
  ScratchFolder scratch;
  const std::string fifo = scratch / "qarn_launcher.vdct";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = scratch / "link.vdct";
  ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
  for (const std::string& path : {fifo, link, std::string("/dev/null"), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    const auto start = std::chrono::steady_clock::now();
    const Utf16Text wide = utf8_to_utf16(path.c_str());
    const InputFile file(wide.get());
    EXPECT_FALSE(file.is_open());
    // A blocking open of the FIFO would never return.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST(PosixInputFileTest, DescriptorsAreClosedAndNotInherited) {
  ScratchFolder scratch;
  const std::string path = scratch / "file.vdct";
  ScratchFolder::write_file(path, "x");
  const Utf16Text wide = utf8_to_utf16(path.c_str());
  const int before = ::dup(0);
  ASSERT_GE(before, 0);
  ::close(before);
  {
    const InputFile file(wide.get());
    ASSERT_TRUE(file.is_open());
    // The lowest free descriptor is the file's.
    EXPECT_EQ(::fcntl(before, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  }
  EXPECT_EQ(::fcntl(before, F_GETFD), -1);  // closed with the object
}

}  // namespace
}  // namespace platform
