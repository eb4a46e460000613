// Windows side of output files: until its data is whole, the temporary file
// is marked for deletion, so the system removes it however the program ends;
// then it is read back by its name and put in place.
#include "platform/output_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/scratch_folder_test_util.h"
#include "platform/text.h"
#include "platform/win32/windows_text.h"

namespace platform {
namespace {

using testing::ScratchFolder;

// Whether `path` opens for reading as any reader would open it.
bool Opens(const std::string& path) {
  const Utf16Text wide = utf8_to_utf16(path.c_str());
  const HANDLE file = ::CreateFileW(as_wide(wide.get()), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

TEST(WindowsOutputFileTest, AClosedFileIsReadBackAndPutInPlace) {
  ScratchFolder scratch;
  const std::string target = scratch / "out.vdct";
  OutputFile file(target);
  ASSERT_TRUE(file.IsOpen());
  ASSERT_GE(std::fputs("whole", file.Stream()), 0);
  ASSERT_TRUE(file.Close());
  // No longer marked: it opens by name to be read back (Windows refuses to
  // open a file marked for deletion; Wine does not).
  EXPECT_TRUE(Opens(file.TemporaryPath()));
  EXPECT_EQ(ScratchFolder::read_file(file.TemporaryPath()), "whole");
  ASSERT_EQ(file.Replace(), OutputFile::Outcome::kReplaced);
  EXPECT_EQ(ScratchFolder::read_file(target), "whole");
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.vdct"});
}

// Run as a child by the test below: writes the output file named in the
// environment, says so, and waits to be killed.
TEST(WindowsOutputFileChild, WritesAndWaits) {
  const char* target = std::getenv("QARN_OUTPUT_FILE_CHILD");
  if (target == nullptr) GTEST_SKIP() << "only as the child of the test below";
  OutputFile file(target);
  ASSERT_TRUE(file.IsOpen());
  std::fputs("partial", file.Stream());
  std::fflush(file.Stream());
  ScratchFolder::write_file(std::string(target) + ".ready", "");
  ::Sleep(60000);
}

// Killed while it writes, a program leaves nothing: the mark is the system's.
TEST(WindowsOutputFileTest, AKilledWriterLeavesNoTemporaryFile) {
  ScratchFolder scratch;
  const std::string target = scratch / "out.vdct";
  testing::ScopedEnvironment child_target("QARN_OUTPUT_FILE_CHILD", target.c_str());
  wchar_t self[MAX_PATH];
  ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command =
      L"\"" + std::wstring(self) + L"\" --gtest_filter=WindowsOutputFileChild.WritesAndWaits";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &child));
  bool ready = false;
  for (int i = 0; i < 300 && !ready; ++i) {
    ready = Opens(target + ".ready");
    if (!ready) ::Sleep(50);
  }
  ::TerminateProcess(child.hProcess, 9);
  ::WaitForSingleObject(child.hProcess, 30000);
  ::CloseHandle(child.hThread);
  ::CloseHandle(child.hProcess);
  ASSERT_TRUE(ready) << "the child did not write its file";
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.vdct.ready"});
}

}  // namespace
}  // namespace platform
