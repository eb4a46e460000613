// Writing values in the text form: the escapes and character entities that
// DecodeValue reads, chosen so that every value comes back exactly.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text.h"

namespace varnel_private {

// The value as the text of an entry line's value part: DecodeValue of the
// result, read from between the line's quotation marks, is `length` units of
// `text` again. Backslash, caret, quotation mark, line feed, carriage
// return, tab and backspace become escapes; a "#" that would start an
// entity, other control characters, the UTF-16 line separators, unpaired
// surrogates and a final backslash (which would hide the closing quotation
// mark) become numeric entities. Everything else is written as it is.
std::u16string EncodeValue(const platform::utf16_char* text, std::uint32_t length);
std::u16string EncodeValue(const std::u16string& value);

// Appends the numeric entity that gives exactly `unit`: #{U+hhhh}.
void AppendUnitEntity(std::u16string& out, platform::utf16_char unit);

// True when text[at] is a "#" that begins what the entity pass replaces, so
// that it must be written as an entity to stay a "#". A "#{x}" that is no
// entity stays as typed. The written text can differ from the value before
// the first "}" only by escapes the escape pass undoes first and by
// entities, each beginning with a "#", which no entity holds: so the value
// alone decides.
bool StartsEntity(const platform::utf16_char* text, std::uint32_t length, std::uint32_t at);

}  // namespace varnel_private
