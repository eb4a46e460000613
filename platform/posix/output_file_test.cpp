// POSIX sides of output files: links are never followed, new files get the
// usual permissions, and an interrupted program leaves no temporary file.
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/output_file_calls.h"
#include "platform/paths.h"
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

TEST(PosixOutputFileTest, AReplacedFileKeepsItsPermissions) {
  ScratchFolder scratch;
  const std::string target = scratch / "out.vdct";
  ScratchFolder::write_file(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  const mode_t old_mask = ::umask(022);
  OutputFile file(target);
  ::umask(old_mask);
  ASSERT_EQ(std::fputs("new", file.Stream()), 1);
  ASSERT_EQ(file.Replace(), OutputFile::Outcome::kReplaced);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ScratchFolder::read_file(target), "new");
}

// A child writes an output file and is stopped by the signal before it is
// in place: nothing of it stays in the folder, and the signal still ends
// the child. SIGKILL leaves no clean-up to run: only a file without a name
// can go with it.
TEST(PosixOutputFileTest, AnEndedWriterLeavesNoTemporaryFile) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal_number);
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
      const char unnamed = file.Unnamed() ? 'u' : 'n';
      if (::write(channel[1], &unnamed, 1) != 1) ::_exit(2);
      ::close(channel[1]);
      ::raise(signal_number);
      ::_exit(3);  // not reached: the signal ends the child
    }
    ::close(channel[1]);
    char unnamed = 0;
    const bool told = ::read(channel[0], &unnamed, 1) == 1;
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    ASSERT_TRUE(told);
    if (signal_number == SIGKILL && unnamed != 'u') {
      GTEST_SKIP() << "this file system has no unnamed files";
    }
    EXPECT_TRUE(scratch.names().empty()) << scratch.names().front();
  }
}

// The named form, which file systems without unnamed files get: a name
// that exists, a link included, is never written through, and an interrupted
// program removes the file it armed the clean-up for.
TEST(PosixOutputFileTest, NamedTemporaryFilesAreExclusiveAndCleanedUp) {
  ScratchFolder scratch;
  const std::string taken = scratch / ".taken.tmp";
  ScratchFolder::write_file(taken, "kept");
  const std::string link = scratch / ".link.tmp";
  ASSERT_EQ(::symlink(taken.c_str(), link.c_str()), 0);
  for (const std::string& path : {taken, link}) {
    system::TemporaryFile file;
    EXPECT_EQ(system::create_exclusive(path.c_str(), file), system::Creation::kNameTaken) << path;
  }
  EXPECT_EQ(ScratchFolder::read_file(taken), "kept");

  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    const std::string path = scratch / ".named.tmp";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      system::TemporaryFile file;
      if (system::create_exclusive(path.c_str(), file) != system::Creation::kCreated) ::_exit(2);
      std::fputs("partial", file.stream);
      std::fflush(file.stream);
      if (system::arm_interruption_cleanup(path.c_str()) < 0) ::_exit(4);
      ::raise(signal_number);
      ::_exit(3);  // not reached: the signal ends the child
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_FALSE(path_exists(path.c_str()));
  }
}

// Where the system has unnamed files, the one being written has no name
// until the moment it replaces the target.
TEST(PosixOutputFileTest, TheFileBeingWrittenHasNoName) {
  ScratchFolder scratch;
  const std::string target = scratch / "out.vdct";
  OutputFile file(target);
  ASSERT_TRUE(file.IsOpen());
  if (!file.Unnamed()) GTEST_SKIP() << "this file system has no unnamed files";
  ASSERT_EQ(std::fputs("whole", file.Stream()), 1);
  ASSERT_TRUE(file.Close());
  EXPECT_TRUE(scratch.names().empty());
  // Read back through the name the system gives the open file.
  EXPECT_EQ(ScratchFolder::read_file(file.TemporaryPath()), "whole");
  ASSERT_EQ(file.Replace(), OutputFile::Outcome::kReplaced);
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.vdct"});
  EXPECT_EQ(ScratchFolder::read_file(target), "whole");
}

}  // namespace
}  // namespace platform
