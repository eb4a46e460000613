#include <windows.h>

#include "platform/library.h"
#include "platform/win32/system_message.h"
#include "platform/win32/windows_text.h"

namespace platform {

const char* const kSharedLibrarySuffix = ".dll";

Library::Library(const std::string& path) {
  const Utf16Text wide = utf8_to_utf16(path.c_str());
  if (!wide) {
    failure_ = system_message(ERROR_INVALID_NAME);
    return;
  }
  handle_ = ::LoadLibraryW(as_wide(wide.get()));
  if (handle_ != nullptr) return;
  failure_ = system_message(::GetLastError());
  // Some of these messages name the file as an insert ("%1 is not a valid
  // Win32 application"), which the system leaves to the caller.
  const std::size_t insert = failure_.find("%1");
  if (insert != std::string::npos) failure_.replace(insert, 2, path);
}

Library::~Library() {
  if (handle_ != nullptr) ::FreeLibrary(static_cast<HMODULE>(handle_));
}

void* Library::symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace platform
