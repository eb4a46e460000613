// Windows calls behind OutputFile.
#include <windows.h>
// after windows.h
#include <fcntl.h>
#include <io.h>


#include "platform/cleanup_slots.h"
#include "platform/output_file_calls.h"
#include "platform/text.h"
#include "platform/win32/windows_text.h"

namespace platform {
namespace system {
namespace {

// The temporary files that Ctrl+C, Ctrl+Break or closing the console
// removes. The console handler runs on a thread of its own; the files are
// opened shared for deletion, so that it can remove them while they are
// still open.
constexpr std::size_t kCleanupPathUnits = 4096;
CleanupSlots<wchar_t, kCleanupPathUnits> cleanup_slots;

BOOL WINAPI RemoveTemporaries(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    cleanup_slots.RemoveArmed([](const wchar_t* path) { ::DeleteFileW(path); });
  }
  return FALSE;  // the next handler (in the end the system's) ends the program
}

bool IdentityOf(HANDLE file, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return false;
  identity.volume = info.dwVolumeSerialNumber;
  identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace

Creation create_exclusive(const char* path, std::FILE*& stream, FileIdentity& identity) {
  const Utf16Text wide = utf8_to_utf16(path);
  // CREATE_NEW: a name that exists, a link included, is never opened.
  const HANDLE file =
      ::CreateFileW(as_wide(wide.get()), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Creation::kNameTaken
                                                                       : Creation::kFailed;
  }
  const int fd = IdentityOf(file, identity)
                     ? ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY)
                     : -1;
  if (fd == -1) {
    ::CloseHandle(file);
    ::DeleteFileW(as_wide(wide.get()));
    return Creation::kFailed;
  }
  stream = ::_fdopen(fd, "wb");
  if (stream == nullptr) {
    ::_close(fd);  // closes the handle
    ::DeleteFileW(as_wide(wide.get()));
    return Creation::kFailed;
  }
  return Creation::kCreated;
}

bool close_to_disk(std::FILE* stream) {
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  const bool ok = std::fflush(stream) == 0 && ::FlushFileBuffers(file) != 0;
  return std::fclose(stream) == 0 && ok;
}

bool replace_file(const char* from, const char* to) {
  const Utf16Text wide_from = utf8_to_utf16(from);
  const Utf16Text wide_to = utf8_to_utf16(to);
  return ::MoveFileExW(as_wide(wide_from.get()), as_wide(wide_to.get()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool identity_of(const char* path, FileIdentity& identity) {
  const Utf16Text wide = utf8_to_utf16(path);
  const HANDLE file = ::CreateFileW(
      as_wide(wide.get()), FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = IdentityOf(file, identity);
  ::CloseHandle(file);
  return known;
}

void remove_output(const char* path) noexcept {
  // Without allocating: the path was converted once already, so it fits.
  wchar_t wide[kCleanupPathUnits];
  if (::MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, static_cast<int>(kCleanupPathUnits)) > 0) {
    ::DeleteFileW(wide);
  }
}

BOOL CALLBACK InstallCtrlHandler(PINIT_ONCE, PVOID, PVOID*) {
  ::SetConsoleCtrlHandler(RemoveTemporaries, TRUE);
  return TRUE;
}

int arm_interruption_cleanup(const char* path) {
  // The system's own once: the runtime's std::call_once differs between the
  // thread models the DLL and the tools are linked with.
  static INIT_ONCE installed = INIT_ONCE_STATIC_INIT;
  ::InitOnceExecuteOnce(&installed, InstallCtrlHandler, nullptr, nullptr);
  const Utf16Text wide = utf8_to_utf16(path);
  return cleanup_slots.Arm(as_wide(wide.get()), utf16_length(wide.get()));
}

void disarm_interruption_cleanup(int slot) noexcept { cleanup_slots.Disarm(slot); }

}  // namespace system
}  // namespace platform
