// POSIX stand-in for the Windows UTF-8/UTF-16 converters (code page 65001),
// on the same converter as the engine's code-page conversion.
#include "platform/text.h"

#include <cstring>

#include "platform/codepage.h"

namespace platform {

// Converts in two passes: the first, without a buffer, only measures, and the second fills a
// zeroed buffer of that size. Null input or a failed measurement gives null.
Utf16Text utf8_to_utf16(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t bytes = std::strlen(text);
  const ConversionResult needed = multibyte_to_utf16(CodePage::kUtf8, text, bytes, nullptr, 0);
  if (needed.status != ConversionStatus::kOk) return nullptr;
  // The extra zeroed unit is the terminator: a two-byte "ä" needs one unit, so two are allocated.
  Utf16Text out(static_cast<utf16_char*>(allocate_zeroed(needed.length + 1, sizeof(utf16_char))));
  // Empty text skips the second pass and comes back as an empty string, not null.
  if (bytes > 0 &&
      multibyte_to_utf16(CodePage::kUtf8, text, bytes, out.get(), needed.length).status !=
          ConversionStatus::kOk) {
    out[0] = 0;
  }
  return out;
}

Utf8Text utf16_to_utf8(const utf16_char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t units = utf16_length(text);
  const ConversionResult needed = utf16_to_multibyte(CodePage::kUtf8, text, units, nullptr, 0);
  if (needed.status != ConversionStatus::kOk) return nullptr;
  Utf8Text out(static_cast<char*>(allocate_zeroed(needed.length + 1, 1)));
  if (units > 0 &&
      utf16_to_multibyte(CodePage::kUtf8, text, units, out.get(), needed.length).status !=
          ConversionStatus::kOk) {
    // A failure in the second pass gives an empty string, so no partly converted text gets out.
    out[0] = '\0';
  }
  return out;
}

}  // namespace platform
