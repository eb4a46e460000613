/*
 * Converts zero-terminated text between UTF-8 and UTF-16 by asking Windows for the size and then
 * filling a zeroed buffer of that size.
 */
#include "platform/text.h"

#include "platform/win32/windows_text.h"

namespace platform {

Utf16Text utf8_to_utf16(const char* text) {
  if (text == nullptr) return nullptr;
  // The length -1 makes the count include the terminator, so "ab" gives 3 units and an empty text
  // gives 1; 0 means failure.
  const int units = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (units <= 0) return nullptr;
  Utf16Text out(static_cast<utf16_char*>(
      allocate_zeroed(static_cast<std::size_t>(units), sizeof(utf16_char))));
  if (::MultiByteToWideChar(CP_UTF8, 0, text, -1, as_wide(out.get()), units) == 0) out[0] = 0;
  return out;
}

Utf8Text utf16_to_utf8(const utf16_char* text) {
  if (text == nullptr) return nullptr;
  const int bytes =
      ::WideCharToMultiByte(CP_UTF8, 0, as_wide(text), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return nullptr;
  Utf8Text out(static_cast<char*>(allocate_zeroed(static_cast<std::size_t>(bytes), 1)));
  if (::WideCharToMultiByte(CP_UTF8, 0, as_wide(text), -1, out.get(), bytes, nullptr, nullptr) ==
      0) {
    out[0] = '\0';
  }
  return out;
}

}  // namespace platform
