// Stand-in for the Windows converters: UTF-8 through the shared transcoder,
// and Windows-1252 for the ANSI code page (what Windows uses for Western
// locales), with the outputs Windows gives for flags 0.
#include "platform/codepage.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/unicode.h"

namespace platform {
namespace {

// 0x80-0x9F of Windows-1252. The five undefined bytes map to the C1 control
// of the same value, as the Windows table does.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

constexpr char kAnsiDefaultChar = '?';

char16_t windows1252_to_unit(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kWindows1252High[byte - 0x80u];
  return byte;
}

// The Windows-1252 byte of `unit`, or the default character.
char unit_to_windows1252(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
    if (kWindows1252High[i] == unit) return static_cast<char>(0x80 + i);
  }
  return kAnsiDefaultChar;
}

bool is_lead_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_trail_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Writes the longest prefix of `units` that fits without splitting a
// surrogate pair, as the Windows converter leaves a too-small buffer.
ConversionResult deliver_units(std::u16string_view units, utf16_char* out, std::size_t capacity) {
  if (capacity == 0) return {units.size(), ConversionStatus::kOk};
  if (units.size() <= capacity) {
    std::memcpy(out, units.data(), units.size() * sizeof(utf16_char));
    return {units.size(), ConversionStatus::kOk};
  }
  std::size_t n = capacity;
  if (is_lead_surrogate(units[n - 1]) && is_trail_surrogate(units[n])) --n;
  std::memcpy(out, units.data(), n * sizeof(utf16_char));
  return {0, ConversionStatus::kBufferTooSmall};
}

// Writes the longest prefix of whole UTF-8 sequences that fits.
ConversionResult deliver_utf8(std::string_view bytes, char* out, std::size_t capacity) {
  if (capacity == 0) return {bytes.size(), ConversionStatus::kOk};
  if (bytes.size() <= capacity) {
    std::memcpy(out, bytes.data(), bytes.size());
    return {bytes.size(), ConversionStatus::kOk};
  }
  std::size_t n = capacity;
  while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0u) == 0x80u) --n;
  std::memcpy(out, bytes.data(), n);
  return {0, ConversionStatus::kBufferTooSmall};
}

}  // namespace

ConversionResult multibyte_to_utf16(CodePage page, const char* bytes, std::size_t count,
                                    utf16_char* out, std::size_t capacity) noexcept {
  if (count == 0) return {0, ConversionStatus::kOk};
  if (page == CodePage::kUtf8) {
    try {
      return deliver_units(utf8_to_utf16_replacing(std::string_view(bytes, count)), out, capacity);
    } catch (...) {
      return {0, ConversionStatus::kFailed};
    }
  }
  // Single-byte: one unit per byte.
  if (capacity == 0) return {count, ConversionStatus::kOk};
  const std::size_t n = count < capacity ? count : capacity;
  for (std::size_t i = 0; i < n; ++i)
    out[i] = windows1252_to_unit(static_cast<unsigned char>(bytes[i]));
  if (n < count) return {0, ConversionStatus::kBufferTooSmall};
  return {count, ConversionStatus::kOk};
}

ConversionResult utf16_to_multibyte(CodePage page, const utf16_char* units, std::size_t count,
                                    char* out, std::size_t capacity) noexcept {
  if (count == 0) return {0, ConversionStatus::kOk};
  if (page == CodePage::kUtf8) {
    try {
      return deliver_utf8(utf16_to_utf8_replacing(std::u16string_view(units, count)), out,
                          capacity);
    } catch (...) {
      return {0, ConversionStatus::kFailed};
    }
  }
  // A surrogate pair is one character and becomes one default character.
  std::size_t written = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (is_lead_surrogate(units[i]) && i + 1 < count && is_trail_surrogate(units[i + 1])) ++i;
    if (capacity != 0) {
      if (written == capacity) return {0, ConversionStatus::kBufferTooSmall};
      out[written] = unit_to_windows1252(units[i]);
    }
    ++written;
  }
  return {written, ConversionStatus::kOk};
}

}  // namespace platform
