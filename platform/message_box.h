// The system's modal message box.
#pragma once

#include "platform/text.h"

namespace platform {

// Shows `text` under `caption` with one OK button, owned by `owner` (a window
// handle, or null), and returns when the user dismisses it. A null text or
// caption shows the system's default.
void message_box(void* owner, const utf16_char* caption, const utf16_char* text);

}  // namespace platform
