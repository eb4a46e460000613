#include "platform/text.h"

#include <algorithm>
#include <new>

#include "platform/codepage.h"

namespace platform {

void* allocate_zeroed(std::size_t count, std::size_t size) {
  // calloc(0, ...) may give null; one element is always asked for.
  void* memory = std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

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

std::size_t well_formed_utf8_length(const char* text, std::size_t count) noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  while (i < count) {
    const unsigned char b0 = bytes[i];
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;  // the second byte's range
    unsigned char high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      if (b0 == 0xE0) low = 0xA0;   // overlong
      if (b0 == 0xED) high = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      if (b0 == 0xF0) low = 0x90;   // overlong
      if (b0 == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return i;
    }
    if (count - i < length || bytes[i + 1] < low || bytes[i + 1] > high) return i;
    for (std::size_t k = 2; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return i;
    }
    i += length;
  }
  return count;
}

std::string replace_ill_formed_utf8(const std::string& text) {
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return text;
  // Through UTF-16 and back on the converter of the target (Windows' own on
  // Windows), so that the replacements are the ones every other conversion
  // of the same text makes. UTF-16 from it holds no unpaired surrogate, so
  // the way back changes nothing more.
  const ConversionResult units =
      multibyte_to_utf16(CodePage::kUtf8, text.data(), text.size(), nullptr, 0);
  utf16_string wide(units.length, u'\0');
  if (units.status == ConversionStatus::kOk &&
      multibyte_to_utf16(CodePage::kUtf8, text.data(), text.size(), &wide[0], wide.size()).status ==
          ConversionStatus::kOk) {
    const ConversionResult bytes =
        utf16_to_multibyte(CodePage::kUtf8, wide.data(), wide.size(), nullptr, 0);
    std::string out(bytes.length, '\0');
    if (bytes.status == ConversionStatus::kOk &&
        utf16_to_multibyte(CodePage::kUtf8, wide.data(), wide.size(), &out[0], out.size()).status ==
            ConversionStatus::kOk) {
      return out;
    }
  }
  // Only Windows' converter can refuse, and only counts above INT_MAX, which
  // a 32-bit process cannot hold twice over; should it, every non-ASCII byte
  // is replaced, which is still well-formed.
  std::string out;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c);
    } else {
      out += "\xEF\xBF\xBD";
    }
  }
  return out;
}

}  // namespace platform
