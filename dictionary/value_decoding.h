// Decoding of dictionary value texts: backslash and caret escapes, then
// character entities (#{name}, #{U+hhhh}, #{uhhhh}, #{hhhh}).
#pragma once

#include <cstdint>

#include "dictionary/value_ref.h"
#include "dictionary/wide_buffer.h"
#include "platform/text.h"

namespace varnel_private {

// Decodes `length` units of `text` into `out` (its previous content is
// dropped). The result is never longer than the input, so a reused buffer
// costs no allocation once it has grown.
void DecodeValueInto(const platform::utf16_char* text, std::uint32_t length, WideBuffer& out);

// Units of text[0, length) before the first one that decoding could change
// or that is `stop`, or `length`: a run that decodes to itself.
std::uint32_t PlainRun(const platform::utf16_char* text, std::uint32_t length,
                       platform::utf16_char stop);

// The decoded text as a new value.
ValueRef DecodeValue(const platform::utf16_char* text, std::uint32_t length);

}  // namespace varnel_private
