// A pipe or a device where a dictionary was expected: the handle's own type
// refuses it, so nothing can block a read.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/input_file.h"
#include "platform/scratch_folder_test_util.h"

namespace platform {
namespace {

using testing::ScratchFolder;

TEST(WindowsInputFileTest, PipesAndDevicesDoNotOpen) {
  // The process id keeps test runs side by side from meeting on one pipe name.
  const std::wstring pipe =
      L"\\\\.\\pipe\\qarn_test_input_file_" + std::to_wstring(::GetCurrentProcessId());
  const HANDLE server =
      ::CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4, 512, 512, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  // The pipe's server end exists by now, so its refusal is not that of a missing name. The null
  // device is tried under two spellings.
  for (const std::wstring& path :
       {pipe, std::wstring(L"NUL"), std::wstring(L"\\\\.\\NUL"), std::wstring(L"CONIN$")}) {
    const InputFile file(reinterpret_cast<const utf16_char*>(path.c_str()));
    EXPECT_FALSE(file.is_open());
  }
  ::CloseHandle(server);
}

TEST(WindowsInputFileTest, AMappedFileCannotBeCut) {
  ScratchFolder scratch;
  const std::string path = scratch / "mapped.vdct";
  ScratchFolder::write_file(path, std::string(100000, 'm'));
  const Utf16Text wide = utf8_to_utf16(path.c_str());
  InputFile file(wide.get());
  ASSERT_TRUE(file.is_open());
  const FileBytes mapped = file.Bytes(0, 100000, FileBytesForm::kMapped);
  ASSERT_TRUE(mapped);
  EXPECT_TRUE(mapped.mapped());
  const HANDLE writer = ::CreateFileW(reinterpret_cast<const wchar_t*>(wide.get()), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(::SetEndOfFile(writer));  // at byte 0
  ::CloseHandle(writer);
  EXPECT_EQ(mapped.data()[99999], 'm');
}

}  // namespace
}  // namespace platform
