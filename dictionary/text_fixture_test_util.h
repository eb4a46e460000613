// Tests only: text dictionaries as localizers keep them.
#pragma once

#include <string>

namespace varnel_private {
namespace testing {

// `text` as UTF-16 little-endian bytes behind the byte-order mark FF FE.
inline std::string Utf16LeWithMark(const std::u16string& text) {
  std::string bytes("\xFF\xFE");
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

}  // namespace testing
}  // namespace varnel_private
