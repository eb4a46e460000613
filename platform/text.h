// UTF-8 <-> UTF-16 conversion at the boundary to the operating system.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

namespace platform {

// One UTF-16 code unit on every target (wchar_t is 32 bits wide on Linux).
using utf16_char = char16_t;
using utf16_string = std::u16string;

// Texts made by the utilities come from the C runtime heap, zero-filled, and
// go back with free().
struct FreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};
using Utf16Text = std::unique_ptr<utf16_char[], FreeDeleter>;
using Utf8Text = std::unique_ptr<char[], FreeDeleter>;

// New UTF-16 copy of a NUL-terminated UTF-8 text, or null. Ill-formed input is
// replaced by U+FFFD, never refused. "" gives an allocated empty text.
Utf16Text utf8_to_utf16(const char* text);

// New UTF-8 copy of a NUL-terminated UTF-16 text, or null. Unpaired surrogates
// become U+FFFD.
Utf8Text utf16_to_utf8(const utf16_char* text);

// UTF-8 of `count` UTF-16 units (zero units included). Unpaired surrogates
// become U+FFFD.
std::string utf16_to_utf8(const utf16_char* text, std::size_t count);

// Length in units of a NUL-terminated UTF-16 text.
std::size_t utf16_length(const utf16_char* text) noexcept;

}  // namespace platform
