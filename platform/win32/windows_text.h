// Views of our UTF-16 type as the Windows wide type (both 16 bits on Windows).
#pragma once

#include <windows.h>

#include "platform/text.h"

namespace platform {

static_assert(sizeof(wchar_t) == sizeof(utf16_char), "Windows wide characters are UTF-16 units");

inline const wchar_t* as_wide(const utf16_char* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
inline wchar_t* as_wide(utf16_char* text) { return reinterpret_cast<wchar_t*>(text); }

}  // namespace platform
