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

// Zero-filled room for `count` elements of `size` bytes on the C runtime heap,
// for the texts above. Raises std::bad_alloc when there is none: a text that
// could not be made must never pass for a path that does not exist.
void* allocate_zeroed(std::size_t count, std::size_t size);

// New UTF-16 copy of a NUL-terminated UTF-8 text; null for a null text.
// Ill-formed input is replaced by U+FFFD, never refused. "" gives an
// allocated empty text. Raises std::bad_alloc.
Utf16Text utf8_to_utf16(const char* text);

// New UTF-8 copy of a NUL-terminated UTF-16 text; null for a null text or one
// the system cannot convert. Unpaired surrogates become U+FFFD. Raises
// std::bad_alloc.
Utf8Text utf16_to_utf8(const utf16_char* text);

// The UTF-8 text as the UTF-16 conversion reads it, back in UTF-8: every
// ill-formed sequence replaced by U+FFFD exactly where utf8_to_utf16 (the
// command line's converter) replaces it, every well-formed character and any
// NUL kept. Throws std::bad_alloc when memory runs out.
std::string replace_ill_formed_utf8(const std::string& text);

// Bytes from the start of `count` bytes of UTF-8 before the first that is
// not part of a well-formed character (an overlong form, an encoded
// surrogate, a value above U+10FFFF, a sequence cut short); `count` when
// every byte is.
std::size_t well_formed_utf8_length(const char* text, std::size_t count) noexcept;

// UTF-8 of `count` UTF-16 units (zero units included). Unpaired surrogates
// become U+FFFD.
std::string utf16_to_utf8(const utf16_char* text, std::size_t count);

// Length in units of a NUL-terminated UTF-16 text.
std::size_t utf16_length(const utf16_char* text) noexcept;

}  // namespace platform
