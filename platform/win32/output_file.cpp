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

Creation create_unnamed(const std::string&, TemporaryFile&, std::string&) {
  return Creation::kUnsupported;
}

namespace {

// Whether the system deletes the file when its last handle closes.
bool SetDeleteOnClose(HANDLE file, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

}  // namespace

Creation create_exclusive(const char* path, TemporaryFile& out) {
  const Utf16Text wide = utf8_to_utf16(path);
  // CREATE_NEW: a name that exists, a link included, is never opened. DELETE
  // access, so that the file can be marked to go with its last handle.
  const HANDLE file = ::CreateFileW(as_wide(wide.get()), GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Creation::kNameTaken
                                                                       : Creation::kFailed;
  }
  // Until the data is complete the system removes the file when the program
  // ends, killed or not; the kept handle takes the mark off again.
  HANDLE kept = nullptr;
  const HANDLE self = ::GetCurrentProcess();
  const bool held = IdentityOf(file, out.identity) &&
                    ::DuplicateHandle(self, file, self, &kept, 0, FALSE, DUPLICATE_SAME_ACCESS) &&
                    SetDeleteOnClose(file, true);
  const int fd =
      held ? ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY) : -1;
  std::FILE* stream = fd != -1 ? ::_fdopen(fd, "wb") : nullptr;
  if (stream == nullptr) {
    if (fd != -1) {
      ::_close(fd);  // closes the handle
    } else {
      ::CloseHandle(file);
    }
    if (kept != nullptr) ::CloseHandle(kept);
    ::DeleteFileW(as_wide(wide.get()));
    return Creation::kFailed;
  }
  out.stream = stream;
  out.kept = reinterpret_cast<std::intptr_t>(kept);
  return Creation::kCreated;
}

bool close_to_disk(TemporaryFile& out) {
  std::FILE* stream = out.stream;
  out.stream = nullptr;
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  bool ok = std::fflush(stream) == 0 && ::FlushFileBuffers(file) != 0;
  // The data is whole: the file stays now, to be read back by its name
  // (which a file marked for deletion refuses) and put in place.
  const bool kept = out.kept != kNoHandle;
  const auto handle = reinterpret_cast<HANDLE>(out.kept);
  ok = ok && kept && SetDeleteOnClose(handle, false);
  ok = std::fclose(stream) == 0 && ok;
  if (kept) ::CloseHandle(handle);
  out.kept = kNoHandle;
  return ok;
}

Creation give_name(const TemporaryFile&, const char*) { return Creation::kFailed; }

// Windows files carry their access rights in their folder's inherited ACL,
// not in a mode of their own.
void take_mode_of(const TemporaryFile&, const char*) {}

void close_temporary(TemporaryFile& out) noexcept {
  if (out.stream != nullptr) std::fclose(out.stream);
  out.stream = nullptr;
  if (out.kept != kNoHandle) ::CloseHandle(reinterpret_cast<HANDLE>(out.kept));
  out.kept = kNoHandle;
}

bool replace_file(const char* from, const char* to) {
  const Utf16Text wide_from = utf8_to_utf16(from);
  const Utf16Text wide_to = utf8_to_utf16(to);
  return ::MoveFileExW(as_wide(wide_from.get()), as_wide(wide_to.get()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool identity_of(const char* path, FileIdentity& identity) {
  const Utf16Text wide = utf8_to_utf16(path);
  const HANDLE file =
      ::CreateFileW(as_wide(wide.get()), FILE_READ_ATTRIBUTES,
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
