// Text in a character set named as a MIME or gettext header names it
// ("ISO-8859-2", "windows-1250"), converted to UTF-8 strictly: a byte the
// character set does not define is an error, never replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The Windows code page of a character set's name, in any case ("UTF-8"
// 65001, "ISO-8859-2" 28592, "windows-1250" and "CP1250" 1250, "KOI8-R"
// 20866, "Shift_JIS" 932, ...); 0 for a name this system does not convert.
std::uint32_t code_page_of_charset(const std::string& name);

// True for a code page of one byte per character (ISO-8859-1 to -15,
// windows-1250 to -1258, KOI8-R and -U, CP850, CP866, CP874).
bool is_single_byte_code_page(std::uint32_t code_page);

// False for a byte a single-byte code page leaves undefined (windows-1252's
// 0x81, 0x8D, 0x8F, 0x90, 0x9D); true otherwise, and for every byte of
// another code page.
bool code_page_defines_byte(std::uint32_t code_page, unsigned char byte);

enum class CharsetStatus : std::uint8_t {
  kOk,
  kIllFormed,    // a byte or sequence the character set does not define
  kUnavailable,  // the system cannot convert from this code page
};

// `count` bytes of text in `code_page` (from code_page_of_charset) as UTF-8
// in `out` (replaced; empty unless kOk). Raises std::bad_alloc.
CharsetStatus charset_to_utf8(std::uint32_t code_page, const char* bytes, std::size_t count,
                              std::string& out);

}  // namespace platform
