// A file created for the caller's texts is its owner's alone from the
// start: the mode is set at creation, so no umask and no moment lets
// another local user read it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"

namespace platform {
namespace {

using testing::ScratchFolder;

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

TEST(PosixOwnerOnlyFileTest, NewFilesAreForTheOwnerWhateverTheUmask) {
  ScratchFolder scratch;
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    ScopedUmask umask(mask);
    const std::string path = scratch / ("new" + std::to_string(mask));
    File f = create_new_for_writing(path.c_str());
    ASSERT_TRUE(f);
    struct stat st {};
    ASSERT_EQ(::fstat(::fileno(f.get()), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t{0600});
  }
}

}  // namespace
}  // namespace platform
