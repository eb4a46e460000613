// The system's own words for a Windows error code.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// The message for `error` in UTF-8, without its final line break and full
// stop; "error N" when the system has none.
std::string system_message(DWORD error);

}  // namespace platform
