// Conversion between multibyte text (UTF-8 or the system's ANSI code page)
// and the engine's UTF-16 text. Failures raise KtErrException.
#pragma once

#include <cstdint>

#include "dictionary/wide_buffer.h"
#include "platform/text.h"

namespace varnel_private {

// Points at the selector value, or is null: 1 selects UTF-8, anything else
// (and null) the system's ANSI code page.
using CodePageSelector = const std::int32_t*;
constexpr std::int32_t kSelectorUtf8 = 1;

using CountWideFn = std::uint32_t (*)(const char* bytes, std::uint32_t byte_count,
                                      CodePageSelector selector);
using ConvertToWideFn = void (*)(const char* bytes, std::uint32_t byte_count, WideBuffer& out,
                                 CodePageSelector selector);
using ConvertToWideAtFn = std::uint32_t (*)(const char* bytes, std::uint32_t byte_count,
                                            platform::utf16_char* out, CodePageSelector selector);
using IsSingleByteFn = bool (*)(CodePageSelector selector);
using CountNarrowFn = std::uint32_t (*)(const platform::utf16_char* units, std::uint32_t unit_count,
                                        CodePageSelector selector);
using ConvertToNarrowFn = std::uint32_t (*)(const platform::utf16_char* units,
                                            std::uint32_t unit_count, char* out,
                                            std::uint32_t capacity, CodePageSelector selector);

// The engine converts only through this table.
struct ConversionTable {
  CountWideFn count_wide;
  ConvertToWideFn convert_to_wide;
  ConvertToWideAtFn convert_to_wide_at;
  IsSingleByteFn is_single_byte;
  CountNarrowFn count_narrow;
  ConvertToNarrowFn convert_to_narrow;
};
extern const ConversionTable kConversions;

// Units the bytes convert to; 0 for no bytes. Never fails.
inline std::uint32_t CountWide(const char* bytes, std::uint32_t byte_count,
                               CodePageSelector selector) {
  return kConversions.count_wide(bytes, byte_count, selector);
}

// Converts into `out` (growing it as needed) and sets its length; adds no
// terminator.
inline void ConvertToWide(const char* bytes, std::uint32_t byte_count, WideBuffer& out,
                          CodePageSelector selector) {
  kConversions.convert_to_wide(bytes, byte_count, out, selector);
}

// Converts into `out`, which has room for `byte_count` units (no byte
// becomes more than one unit), and returns the units written, with the
// outcome of ConvertToWide and without its counting pass.
inline std::uint32_t ConvertToWideAt(const char* bytes, std::uint32_t byte_count,
                                     platform::utf16_char* out, CodePageSelector selector) {
  return kConversions.convert_to_wide_at(bytes, byte_count, out, selector);
}

// True when every character of the code page is one byte: its text then
// converts unit for byte from any byte on, and whole buffers of it convert
// at once, whatever lines they hold.
inline bool IsSingleByte(CodePageSelector selector) {
  return kConversions.is_single_byte(selector);
}

// The units of the bytes of a single-byte code page (IsSingleByte), asked
// of the conversion once for all 256: its text then converts byte by byte
// by table, as the platform converts it, at any length and from any byte on.
class SingleByteUnits {
 public:
  // False (and nothing to convert with) unless the code page is single-byte,
  // each byte converts to one unit, 00-7F to themselves and 80-FF to no
  // ASCII unit (so that a byte is ASCII exactly when its unit is).
  bool Load(CodePageSelector selector);
  // Converts `count` bytes into `out`, which has room for `count` units.
  void Convert(const char* bytes, std::uint32_t count, platform::utf16_char* out) const noexcept;

 private:
  platform::utf16_char high_[128] = {};  // the units of the bytes 80-FF
  // The bytes from this one to FF are their own units (A0 on Windows-1252,
  // whose letters with accents are Latin-1's): only the bytes from 80 up to
  // it need the table. 0x100 when FF needs it.
  unsigned own_units_from_ = 0x100;
};

// Bytes the units convert to, plus one for a terminator. Never fails.
inline std::uint32_t CountNarrow(const platform::utf16_char* units, std::uint32_t unit_count,
                                 CodePageSelector selector) {
  return kConversions.count_narrow(units, unit_count, selector);
}

// Bytes written, no terminator. A capacity of 0 with input is too small
// ("BUFF"), never a size query.
inline std::uint32_t ConvertToNarrow(const platform::utf16_char* units, std::uint32_t unit_count,
                                     char* out, std::uint32_t capacity, CodePageSelector selector) {
  return kConversions.convert_to_narrow(units, unit_count, out, capacity, selector);
}

}  // namespace varnel_private
