#include "platform/system_calls.h"

#include <windows.h>
// after windows.h
#include <direct.h>
#include <io.h>
#include <share.h>
#include <shlobj.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>

#include "platform/paths.h"
#include "platform/win32/windows_text.h"

// The image base of the module this code is linked into: the DLL itself.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace platform {

const char kPathSeparator = '\\';
const char* const kExecutableSuffix = ".exe";
const char* const kTempFolderVariable = "TMP";

namespace system {
namespace {

constexpr DWORD kFolderBufferUnits = 1024;

Utf16Text allocate(std::size_t units) {
  return Utf16Text(static_cast<utf16_char*>(allocate_zeroed(units, sizeof(utf16_char))));
}

}  // namespace

Utf8Text folder_path(int folder_id) {
  Utf16Text buffer = allocate(kFolderBufferUnits);
  const HRESULT hr = ::SHGetFolderPathW(nullptr, folder_id | CSIDL_FLAG_CREATE, nullptr,
                                        SHGFP_TYPE_CURRENT, as_wide(buffer.get()));
  if (hr != 0) return nullptr;
  return utf16_to_utf8(buffer.get());
}

Utf8Text temp_path() {
  Utf16Text buffer = allocate(kFolderBufferUnits + 1);
  const DWORD n = ::GetTempPathW(kFolderBufferUnits, as_wide(buffer.get()));
  // A result beyond the buffer is the size it would need: the folder did not fit.
  if (n == 0 || n > kFolderBufferUnits) return nullptr;
  return utf16_to_utf8(buffer.get());
}

Utf8Text module_path() {
  // Grow until the whole path fits rather than accept a cut one.
  HMODULE self = reinterpret_cast<HMODULE>(&__ImageBase);
  for (DWORD units = 260; units <= 32768 * 2; units *= 2) {
    Utf16Text buffer = allocate(units + 1);
    DWORD n = ::GetModuleFileNameW(self, as_wide(buffer.get()), units);
    if (n == 0) n = ::GetModuleFileNameW(nullptr, as_wide(buffer.get()), units);
    if (n == 0) return nullptr;
    if (n < units) return utf16_to_utf8(buffer.get());
  }
  return nullptr;
}

bool exists(const char* path) {
  // Kernel32 through the import table: the CRT's access functions are
  // reached through a pointer it resolves at run time and keeps writable.
  const Utf16Text wide = utf8_to_utf16(path);
  return wide && ::GetFileAttributesW(as_wide(wide.get())) != INVALID_FILE_ATTRIBUTES;
}

bool is_regular_file(const char* path) {
  const Utf16Text wide = utf8_to_utf16(path);
  if (!wide) return false;
  const DWORD attributes = ::GetFileAttributesW(as_wide(wide.get()));
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return false;
  }
  // Attributes alone do not tell a pipe or a console from a file: the
  // handle's type does. Opened for attributes only, shared with everyone.
  const HANDLE file = ::CreateFileW(as_wide(wide.get()), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool disk = ::GetFileType(file) == FILE_TYPE_DISK;
  ::CloseHandle(file);
  return disk;
}

int make_directory(const char* path) {
  const Utf16Text wide = utf8_to_utf16(path);
  if (!wide) {
    errno = EINVAL;
    return -1;
  }
  return ::_wmkdir(as_wide(wide.get()));
}

std::FILE* open_shared(const char* path, bool exclusive) {
  const Utf16Text wide_path = utf8_to_utf16(path);
  if (!wide_path) return nullptr;
  const wchar_t* wide = as_wide(wide_path.get());
  if (!exclusive) return ::_wfsopen(wide, L"w+b", _SH_DENYNO);
  int fd = -1;
  if (::_wsopen_s(&fd, wide, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0) {
    return nullptr;
  }
  std::FILE* f = ::_wfdopen(fd, L"w+b");
  if (f == nullptr) {
    // Created just now by this call (_O_EXCL): nothing may stay behind.
    ::_close(fd);
    ::_wunlink(wide);
  }
  return f;
}

bool remove_file(const char* path) noexcept {
  // Converted on the stack: a deletion on the way out of a failed request
  // must not need the heap.
  wchar_t wide[kPathBufferSize];
  if (::MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, static_cast<int>(kPathBufferSize)) == 0) {
    return false;
  }
  return ::DeleteFileW(wide) != 0;
}

}  // namespace system

bool set_environment_variable(const char* name, const char* value) {
  Utf16Text wide_name = utf8_to_utf16(name);
  Utf16Text wide_value = value != nullptr ? utf8_to_utf16(value) : nullptr;
  if (!wide_name || (value != nullptr && !wide_value)) return false;
  // Both the Win32 environment (GetTempPathW) and the C runtime's copy.
  const BOOL ok = ::SetEnvironmentVariableW(as_wide(wide_name.get()),
                                            wide_value ? as_wide(wide_value.get()) : nullptr);
  ::_wputenv_s(as_wide(wide_name.get()), wide_value ? as_wide(wide_value.get()) : L"");
  return ok != 0;
}

}  // namespace platform
