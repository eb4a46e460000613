#include "platform/charset.h"

#include <climits>

#include "platform/charset_single_byte.h"
#include "platform/win32/windows_text.h"

namespace platform {
namespace {

// A single-byte code page through a table of its 256 characters, made by
// the system but with the bytes the code page leaves undefined refused
// (Windows gives them the C1 control of the same number) and the
// characters its table lacks added.
CharsetStatus single_byte_to_utf8(std::uint32_t code_page, const char* bytes, std::size_t count,
                                  std::string& out) {
  constexpr char16_t kUndefined = u'\xFFFF';
  char16_t table[256];
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    wchar_t unit = L'\0';
    const auto b = static_cast<unsigned char>(byte);
    if (!code_page_defines_byte(code_page, b)) {
      table[byte] = kUndefined;
    } else if (::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, &c, 1, &unit, 1) == 1) {
      table[byte] = static_cast<char16_t>(unit);
    } else if (const char16_t added = code_page_added_character(code_page, b); added != u'\0') {
      table[byte] = added;
    } else {
      table[byte] = kUndefined;
    }
  }
  utf16_string wide(count, u'\0');
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t unit = table[static_cast<unsigned char>(bytes[i])];
    if (unit == kUndefined) return CharsetStatus::kIllFormed;
    wide[i] = unit;
  }
  out = utf16_to_utf8(wide.data(), wide.size());
  return CharsetStatus::kOk;
}

}  // namespace

CharsetStatus charset_to_utf8(std::uint32_t code_page, const char* bytes, std::size_t count,
                              std::string& out) {
  out.clear();
  if (code_page == 0 || !::IsValidCodePage(code_page)) return CharsetStatus::kUnavailable;
  if (count == 0) return CharsetStatus::kOk;
  if (count > static_cast<std::size_t>(INT_MAX)) return CharsetStatus::kIllFormed;
  const int n = static_cast<int>(count);
  if (is_single_byte_code_page(code_page)) return single_byte_to_utf8(code_page, bytes, count, out);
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
