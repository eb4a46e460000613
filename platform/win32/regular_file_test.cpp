// What a reader may open on Windows: only files on a disk. A pipe or a
// device (NUL, the console) could block a read for good or give no file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"

namespace platform {
namespace {

using testing::ScratchFolder;

class ScopedPipe {
 public:
  explicit ScopedPipe(const std::wstring& name)
      : handle_(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4, 512, 512, 0,
                                   nullptr)) {}
  ~ScopedPipe() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  ScopedPipe(const ScopedPipe&) = delete;
  ScopedPipe& operator=(const ScopedPipe&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST(WindowsRegularFileTest, OnlyFilesOnADiskCount) {
  ScratchFolder scratch;
  const std::string file = scratch / "file";
  ScratchFolder::write_file(file, "x");
  EXPECT_TRUE(is_regular_file(file.c_str()));

  const std::string pipe =
      "\\\\.\\pipe\\qarn_test_regular_file_" + std::to_string(::GetCurrentProcessId());
  const ScopedPipe server(std::wstring(pipe.begin(), pipe.end()));
  ASSERT_TRUE(server.ok());
  for (const std::string& other :
       {pipe, scratch.path(), scratch / "none", std::string("NUL"), std::string("\\\\.\\NUL"),
        std::string("CONIN$"), scratch / "nul", std::string()}) {
    EXPECT_FALSE(is_regular_file(other.c_str())) << other;
  }
  EXPECT_FALSE(is_regular_file(nullptr));
}

}  // namespace
}  // namespace platform
