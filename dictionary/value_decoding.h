// Decoding of dictionary value texts: backslash and caret escapes, then
// character entities (#{name}, #{U+hhhh}, #{uhhhh}, #{hhhh}).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/value_ref.h"
#include "dictionary/wide_buffer.h"
#include "platform/text.h"

namespace varnel_private {

// The most text units that decoding turns into one unit: an entity of nine
// ("#{U+hhhh}", or a name of six), each of its units written as a two-unit
// escape at worst.
constexpr std::uint32_t kMostUnitsPerDecodedUnit = 18;

// Decodes `length` units of `text` into `out` (its previous content is
// dropped). The result is never longer than the input, so a reused buffer
// costs no allocation once it has grown.
void DecodeValueInto(const platform::utf16_char* text, std::uint32_t length, WideBuffer& out);

// Units of text[0, length) before the first one that decoding could change
// or that is `stop`, or `length`: a run that decodes to itself.
std::uint32_t PlainRun(const platform::utf16_char* text, std::uint32_t length,
                       platform::utf16_char stop);

// PlainRun over bytes whose units are these bytes where they are ASCII and
// no ASCII unit where they are not (single-byte text of an ASCII-compatible
// code page): the same position, found without converting.
std::uint32_t PlainByteRun(const char* bytes, std::uint32_t length, char stop);

// The decoded text as a new value.
ValueRef DecodeValue(const platform::utf16_char* text, std::uint32_t length);

// Only the entity pass (#{name}, #{U+hhhh}, ...), for texts whose escapes
// are written another way (the tools' exchange formats).
std::u16string DecodeEntitiesOnly(const platform::utf16_char* text, std::uint32_t length);

// A sequence that the decoding copies as it stands rather than replacing,
// for tools that explain a value to its author.
struct LiteralSequence {
  enum class Kind : std::uint8_t {
    kUnknownEscape,        // a backslash or caret whose follower is no escape
    kTrailingEscape,       // a backslash or caret that ends the value
    kEntityTooShort,       // "#{" with fewer than four characters from "#" on
    kEntityNameNotClosed,  // an entity name not followed by "}"
    kEntityTooManyDigits,  // four hex digits followed by another
    kEntityUnknown,        // neither a name nor one to four hex digits and "}"
  };
  Kind kind;
  // The escape pair (or the lone final character); for an entity the text
  // from its "#" to the first "}" after it, or to the value's end, as the
  // entity pass sees it (after the escapes).
  std::u16string text;
};

// The literal sequences of `length` units of `text`, in the order the two
// passes meet them (escapes, then entities).
std::vector<LiteralSequence> FindLiteralSequences(const platform::utf16_char* text,
                                                  std::uint32_t length);

}  // namespace varnel_private
