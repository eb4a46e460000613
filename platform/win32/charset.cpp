/*
 * Decodes bytes of a numbered Windows code page strictly into UTF-8 by way of UTF-16: one call
 * measures, a second fills a buffer of exactly that size, and the result is then re-encoded. The
 * output is cleared first and assigned last, so it stays empty on each failure.
 */
#include "platform/charset.h"

#include <climits>

#include "platform/win32/windows_text.h"

namespace platform {

CharsetStatus charset_to_utf8(std::uint32_t code_page, const char* bytes, std::size_t count,
                              std::string& out) {
  out.clear();
  // Zero is CP_ACP, which stands for the system's current ANSI page and not for a definite one.
  if (code_page == 0 || !::IsValidCodePage(code_page)) return CharsetStatus::kUnavailable;
  if (count == 0) return CharsetStatus::kOk;
  if (count > static_cast<std::size_t>(INT_MAX)) return CharsetStatus::kIllFormed;
  const int n = static_cast<int>(count);
  // MB_ERR_INVALID_CHARS: an undefined byte fails the call instead of
  // becoming U+FFFD or a default character.
  const int units = ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes, n, nullptr, 0);
  if (units <= 0) return CharsetStatus::kIllFormed;
  utf16_string wide(static_cast<std::size_t>(units), u'\0');
  if (::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes, n, as_wide(&wide[0]), units) !=
      units) {
    return CharsetStatus::kIllFormed;
  }
  out = utf16_to_utf8(wide.data(), wide.size());
  return CharsetStatus::kOk;
}

}  // namespace platform
