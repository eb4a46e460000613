// The block steps of the POSIX converters: eight UTF-16 units or sixteen
// bytes at a time, up to where the converters' character loops must take
// over. Where the compiler does not target SSE2, no step is taken.
#pragma once

#include <cstddef>

#include "platform/text.h"

namespace platform::codepage_steps {

// Measures whole 8-unit steps up to the first one that holds a surrogate:
// sets `done` to the units measured and returns their UTF-8 bytes.
std::size_t Utf8Length(const utf16_char* units, std::size_t count, std::size_t& done);

enum class Utf8Stop {
  kEnd,        // fewer units left than a step needs
  kSurrogate,  // the next step holds a surrogate: convert it character by character
  kRoom,       // the next step may not fit the room left
};

struct Utf8Steps {
  std::size_t read;     // units converted
  std::size_t written;  // bytes written for them
  // Bytes from `out` that the stores have touched: up to three spare bytes
  // past `written`, which the units after them overwrite.
  std::size_t dirty;
  Utf8Stop stop;
};

// Converts whole 8-unit steps without surrogates into out[0, capacity),
// each one only when it fits.
Utf8Steps ToUtf8(const utf16_char* units, std::size_t count, char* out, std::size_t capacity);

// Widens Windows-1252 bytes sixteen at a time, the bytes from 80 to 9F (the
// only ones that are not their own code point) taking their units from
// `c1_units` (32 of them). Converts all `count` bytes when there are at
// least sixteen (the last partial step overlapping the one before) and
// returns `count`; returns 0 for fewer, or where no step is taken.
std::size_t Widen1252(const unsigned char* bytes, std::size_t count, utf16_char* out,
                      const utf16_char* c1_units);

}  // namespace platform::codepage_steps
