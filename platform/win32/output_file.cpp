#include "platform/output_file.h"

#include <windows.h>
// after windows.h
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/text.h"
#include "platform/win32/windows_text.h"

namespace platform {
namespace {

// The temporary files that Ctrl+C, Ctrl+Break or closing the console
// removes. The console handler runs on a thread of its own, so each path
// waits in a fixed buffer, and a slot is claimed and released with
// lock-free atomics. The files are opened shared for deletion, so that the
// handler can remove them while they are still open.
constexpr int kCleanupSlots = 8;
constexpr std::size_t kCleanupPathUnits = 4096;
enum SlotState : int { kFree = 0, kFilling = 1, kArmed = 2 };

struct CleanupSlot {
  std::atomic<int> state{kFree};
  wchar_t path[kCleanupPathUnits];
};
static_assert(std::atomic<int>::is_always_lock_free, "the console handler reads the slots");

CleanupSlot cleanup_slots[kCleanupSlots];

BOOL WINAPI RemoveTemporaries(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    for (CleanupSlot& slot : cleanup_slots) {
      if (slot.state.load() == kArmed) ::DeleteFileW(slot.path);
    }
  }
  return FALSE;  // the next handler (in the end the system's) ends the program
}

int ArmCleanup(const Utf16Text& path) {
  const std::size_t units = utf16_length(path.get());
  if (units >= kCleanupPathUnits) return -1;
  static std::once_flag installed;
  std::call_once(installed, [] { ::SetConsoleCtrlHandler(RemoveTemporaries, TRUE); });
  for (int i = 0; i < kCleanupSlots; ++i) {
    int expected = kFree;
    if (cleanup_slots[i].state.compare_exchange_strong(expected, kFilling)) {
      std::memcpy(cleanup_slots[i].path, path.get(), (units + 1) * sizeof(wchar_t));
      cleanup_slots[i].state.store(kArmed);
      return i;
    }
  }
  return -1;
}

void DisarmCleanup(int slot) noexcept {
  if (slot >= 0) cleanup_slots[slot].state.store(kFree);
}

bool IdentityOf(HANDLE file, std::uint64_t& volume, std::uint64_t& index) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return false;
  volume = info.dwVolumeSerialNumber;
  index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace

bool OutputFile::Create() {
  const Utf16Text wide = utf8_to_utf16(temporary_.c_str());
  // CREATE_NEW: a name that exists, a link included, is never opened.
  const HANDLE file =
      ::CreateFileW(as_wide(wide.get()), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
  }
  const auto discard = [&] {
    ::CloseHandle(file);
    ::DeleteFileW(as_wide(wide.get()));
  };
  if (!IdentityOf(file, identity_.volume, identity_.file)) {
    discard();
    return false;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
  if (fd == -1) {
    discard();
    return false;
  }
  stream_ = ::_fdopen(fd, "wb");
  if (stream_ == nullptr) {
    ::_close(fd);  // closes the handle
    ::DeleteFileW(as_wide(wide.get()));
    return false;
  }
  cleanup_slot_ = ArmCleanup(wide);
  return false;
}

void OutputFile::Remove() noexcept {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    // Without allocating: a path that does not fit stays (it never does:
    // the slot took the same path).
    wchar_t wide[kCleanupPathUnits];
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, temporary_.c_str(), -1, wide,
                                            static_cast<int>(kCleanupPathUnits));
    if (units > 0) ::DeleteFileW(wide);
  }
  DisarmCleanup(cleanup_slot_);
  cleanup_slot_ = -1;
}

bool OutputFile::Close() {
  if (stream_ == nullptr) return false;
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream_)));
  bool ok = std::fflush(stream_) == 0 && ::FlushFileBuffers(file) != 0;
  ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  written_ = written_ && ok;
  return ok;
}

OutputFile::Outcome OutputFile::Replace() {
  if (temporary_.empty() || replaced_) return Outcome::kFailed;
  if (stream_ != nullptr && !Close()) return Outcome::kFailed;
  if (!written_) return Outcome::kFailed;
  const Utf16Text from = utf8_to_utf16(temporary_.c_str());
  const Utf16Text to = utf8_to_utf16(target_.c_str());
  if (!::MoveFileExW(as_wide(from.get()), as_wide(to.get()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Outcome::kFailed;
  }
  replaced_ = true;
  DisarmCleanup(cleanup_slot_);
  cleanup_slot_ = -1;
  return StillInPlace() ? Outcome::kReplaced : Outcome::kReplacedMeanwhile;
}

bool OutputFile::StillInPlace() const {
  if (!replaced_) return false;
  const Utf16Text wide = utf8_to_utf16(target_.c_str());
  const HANDLE file = ::CreateFileW(
      as_wide(wide.get()), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  const bool same = IdentityOf(file, volume, index) && volume == identity_.volume &&
                    index == identity_.file;
  ::CloseHandle(file);
  return same;
}

}  // namespace platform
