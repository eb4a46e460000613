#include "platform/text.h"

#include "platform/codepage.h"

namespace platform {

std::string utf16_to_utf8(const utf16_char* text, std::size_t count) {
  std::string out;
  if (count == 0) return out;
  const ConversionResult needed = utf16_to_multibyte(CodePage::kUtf8, text, count, nullptr, 0);
  if (needed.status != ConversionStatus::kOk) return out;
  out.resize(needed.length);
  const ConversionResult written =
      utf16_to_multibyte(CodePage::kUtf8, text, count, &out[0], out.size());
  out.resize(written.status == ConversionStatus::kOk ? written.length : 0);
  return out;
}

std::size_t utf16_length(const utf16_char* text) noexcept {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace platform
