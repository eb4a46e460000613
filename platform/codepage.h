// Conversion between multibyte text (UTF-8 or the system's ANSI code page)
// and UTF-16, with the results of the Windows converters called with flags 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/text.h"

namespace platform {

enum class CodePage : std::uint8_t {
  kUtf8,  // 65001
  kAnsi,  // the system's ANSI code page; Windows-1252 on POSIX
};

// The number of the system's ANSI code page (1252, 932, 1251, ...): what
// CodePage::kAnsi converts with on this machine. 1252 on POSIX.
std::uint32_t ansi_code_page() noexcept;

// True when every character of the code page is one byte (on Windows, as its
// code page information gives the longest character), so that text in it
// converts unit for byte from wherever a conversion begins. UTF-8 is not;
// Windows-1252, the ANSI code page on POSIX, is.
bool is_single_byte(CodePage page) noexcept;

enum class ConversionStatus : std::uint8_t {
  kOk,
  kBufferTooSmall,  // what fitted has been written
  kFailed,
};

struct ConversionResult {
  std::size_t length;  // units or bytes written (or needed, when measuring); 0 on failure
  ConversionStatus status;
};

// With capacity 0 these measure and write nothing (out may be null).
// Ill-formed input is replaced (U+FFFD from UTF-8, "?" for characters the
// ANSI code page lacks), never refused. Empty input gives length 0.
ConversionResult multibyte_to_utf16(CodePage page, const char* bytes, std::size_t count,
                                    utf16_char* out, std::size_t capacity) noexcept;
ConversionResult utf16_to_multibyte(CodePage page, const utf16_char* units, std::size_t count,
                                    char* out, std::size_t capacity) noexcept;

}  // namespace platform
