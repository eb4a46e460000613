/*
 * Shows a message box with a single OK button and returns once it is closed.
 */
#include <windows.h>

#include "platform/message_box.h"
#include "platform/win32/windows_text.h"

namespace platform {

void message_box(void* owner, const utf16_char* caption, const utf16_char* text) {
  ::MessageBoxW(static_cast<HWND>(owner), as_wide(text), as_wide(caption), MB_OK);
}

}  // namespace platform
