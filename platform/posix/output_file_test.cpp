// POSIX sides of output files: links are never followed, new files get the
// usual permissions, and an interrupted program leaves no temporary file.
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/scratch_folder_test_util.h"

namespace platform {
namespace {

using testing::ScratchFolder;

TEST(PosixOutputFileTest, LinksAtTheTemporaryPlaceAreLeftAlone) {
  ScratchFolder scratch;
  const std::string target = scratch / "out.vdct";
  const std::string victim = scratch / "victim";
  ScratchFolder::write_file(victim, "precious");
  ASSERT_EQ(::symlink(victim.c_str(), (target + ".tmp").c_str()), 0);
  OutputFile file(target);
  ASSERT_TRUE(file.IsOpen());
  ASSERT_EQ(std::fputs("mine", file.Stream()), 1);
  ASSERT_EQ(file.Replace(), OutputFile::Outcome::kReplaced);
  struct stat st {};
  ASSERT_EQ(::lstat(target.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ScratchFolder::read_file(victim), "precious");
  EXPECT_EQ(ScratchFolder::read_file(target), "mine");
}

TEST(PosixOutputFileTest, NewFilesGetTheUmasksPermissions) {
  ScratchFolder scratch;
  const std::string target = scratch / "out.vdct";
  const mode_t old_mask = ::umask(027);
  OutputFile file(target);
  ::umask(old_mask);
  ASSERT_EQ(file.Replace(), OutputFile::Outcome::kReplaced);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A child writes an output file and is stopped by the signal before it is
// in place: the temporary file goes with it, and the signal still ends it.
TEST(PosixOutputFileTest, InterruptionRemovesTheTemporaryFile) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    ScratchFolder scratch;
    const std::string target = scratch / "out.vdct";
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(channel[0]);
      OutputFile file(target);
      std::fputs("partial", file.Stream());
      std::fflush(file.Stream());
      const std::string& path = file.TemporaryPath();
      if (::write(channel[1], path.c_str(), path.size()) < 0) ::_exit(2);
      ::close(channel[1]);
      ::raise(signal_number);
      ::_exit(3);  // not reached: the signal ends the child
    }
    ::close(channel[1]);
    char path[4096] = {};
    std::size_t got = 0;
    for (ssize_t n; (n = ::read(channel[0], path + got, sizeof path - 1 - got)) > 0;) {
      got += static_cast<std::size_t>(n);
    }
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    ASSERT_GT(got, 0u);
    EXPECT_NE(std::string(path).find(".out.vdct."), std::string::npos) << path;
    EXPECT_FALSE(path_exists(path)) << path;
    EXPECT_FALSE(path_exists(target.c_str()));
  }
}

}  // namespace
}  // namespace platform
