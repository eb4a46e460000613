#include <windows.h>

#include "platform/process.h"
#include "platform/win32/windows_text.h"

namespace platform {
namespace system {

bool start_process(utf16_char* command_line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, as_wide(command_line), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    // Read and dropped: the caller only learns that the start failed.
    static_cast<void>(::GetLastError());
    return false;
  }
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  return true;
}

}  // namespace system
}  // namespace platform
