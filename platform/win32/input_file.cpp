#include "platform/input_file.h"

#include <limits>
#include <new>

#include <string>

#include "platform/page_memory.h"
#include "platform/win32/system_message.h"
#include "platform/win32/windows_text.h"

namespace platform {
namespace {

HANDLE HandleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

DWORD AllocationGranularity() noexcept {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwAllocationGranularity;
}

}  // namespace

// Windows refuses to cut a local file while a view of it is mapped, but a
// mapped file on a network share or a removable medium that goes away raises
// an in-page error on the next read of a page, and under Wine a Unix program
// may cut a mapped file as on POSIX: no mapping is safe from other programs.
const bool InputFile::kMappingsSurviveTruncation = false;

FileBytes FileBytes::Allocate(std::size_t size) {
  if (size == 0) size = 1;
  return Hold(allocate_pages(size), size, 0, size, false);
}

void FileBytes::Free(void* base, std::size_t extent, bool mapped) noexcept {
  if (mapped) {
    ::UnmapViewOfFile(base);
  } else {
    free_pages(base, extent);
  }
}

InputFile::InputFile(const utf16_char* path) {
  if (path == nullptr || path[0] == 0) return;
  // Opening never waits; a folder does not open without backup semantics.
  const HANDLE file = ::CreateFileW(as_wide(path), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // The handle's own type: a pipe or a device could block a read for good.
  BY_HANDLE_FILE_INFORMATION info{};
  LARGE_INTEGER size{};
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !::GetFileSizeEx(file, &size) ||
      size.QuadPart < 0) {
    ::CloseHandle(file);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  size_ = static_cast<std::uint64_t>(size.QuadPart);
}

void InputFile::CloseSystemHandle(std::intptr_t handle) noexcept {
  ::CloseHandle(HandleOf(handle));
}

std::int64_t InputFile::Read(void* out, std::size_t count) noexcept {
  if (!is_open()) return -1;
  constexpr std::size_t kMaxRead = std::size_t{1} << 30;
  DWORD got = 0;
  const DWORD ask = static_cast<DWORD>(count < kMaxRead ? count : kMaxRead);
  if (!::ReadFile(HandleOf(handle_), out, ask, &got, nullptr)) return -1;
  return got;
}

bool InputFile::Seek(std::uint64_t offset) noexcept {
  if (!is_open() || offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) {
    return false;
  }
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  return ::SetFilePointerEx(HandleOf(handle_), to, nullptr, FILE_BEGIN) != 0;
}

std::int64_t InputFile::ReadAt(std::uint64_t offset, void* out, std::size_t count) noexcept {
  constexpr std::size_t kMaxRead = std::size_t{1} << 30;
  if (!is_open() || count > kMaxRead ||
      offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()) - count) {
    return -1;
  }
  std::size_t got = 0;
  while (got < count) {
    // On a handle opened for synchronous reads the offset in the OVERLAPPED
    // says where to read, and the call waits for the bytes.
    const std::uint64_t at = offset + got;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD n = 0;
    if (!::ReadFile(HandleOf(handle_), static_cast<char*>(out) + got,
                    static_cast<DWORD>(count - got), &n, &where)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (n == 0) break;
    got += n;
  }
  return static_cast<std::int64_t>(got);
}

FileBytes InputFile::Map(std::uint64_t offset, std::size_t count) noexcept {
  const std::uint64_t granularity = AllocationGranularity();
  const std::uint64_t start = offset / granularity * granularity;
  const auto lead = static_cast<std::size_t>(offset - start);
  if (count == 0 || count > std::numeric_limits<std::size_t>::max() - lead) return FileBytes();
  // Copy on write: in-place changes of the engine stay in this process.
  const HANDLE mapping =
      ::CreateFileMappingW(HandleOf(handle_), nullptr, PAGE_WRITECOPY, 0, 0, nullptr);
  if (mapping == nullptr) return FileBytes();
  const std::size_t extent = lead + count;
  void* view = ::MapViewOfFile(mapping, FILE_MAP_COPY, static_cast<DWORD>(start >> 32),
                               static_cast<DWORD>(start & 0xFFFFFFFFu), extent);
  ::CloseHandle(mapping);  // the view keeps the mapping
  if (view == nullptr) return FileBytes();
  return FileBytes::Hold(view, extent, lead, count, true);
}

OpenFailureReason input_file_failure(const utf16_char* path) {
  if (path == nullptr) return {OpenFailure::kNotFound, system_message(ERROR_FILE_NOT_FOUND)};
  const DWORD attributes = ::GetFileAttributesW(as_wide(path));
  // Folders are singled out before the trial open: CreateFileW without backup semantics refuses
  // them with ERROR_ACCESS_DENIED, which would be reported as kAccessDenied.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {OpenFailure::kFolder, system_message(ERROR_DIRECTORY)};
  }
  // As _wfopen opens for reading: no sharing restriction.
  const HANDLE file = ::CreateFileW(as_wide(path), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    ::CloseHandle(file);
    return {};
  }
  const DWORD error = ::GetLastError();
  OpenFailure failure = OpenFailure::kOther;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      failure = OpenFailure::kNotFound;
      break;
    case ERROR_ACCESS_DENIED:
      failure = OpenFailure::kAccessDenied;
      break;
    default:
      break;
  }
  return {failure, system_message(error)};
}

}  // namespace platform
