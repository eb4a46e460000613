// The copy-out of a UTF-16 value into a caller's multibyte buffer.
#pragma once

#include <cstdint>

#include "dictionary/code_page_conversion.h"
#include "platform/text.h"

namespace varnel_private {

// Converts `count` units with `selector` into `buffer` and terminates it; a
// final U+2026 comes out as three full stops when `expand_ellipsis` is set.
// Returns the bytes the text needs, terminator included; when that is more
// than `capacity` (a null buffer has none), nothing is written. A UTF-8 text
// that is sure to fit is converted in one pass, without measuring it first.
// Raises KtErrException when the conversion fails.
std::uint32_t CopyUnitsNarrow(const platform::utf16_char* units, std::uint32_t count,
                              CodePageSelector selector, bool expand_ellipsis, char* buffer,
                              std::uint32_t capacity);

}  // namespace varnel_private
