// The text dictionary's entry syntax: one entry per line, written between
// quotation marks, an optional key marker "$$$", the first "=" separating
// key from value.
#pragma once

#include <cstdint>

#include "dictionary/code_page_conversion.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/value_decoding.h"
#include "dictionary/wide_buffer.h"
#include "platform/text.h"

namespace varnel_private {

// The first quotation mark of the zero-terminated text not directly after a
// backslash, or null.
const platform::utf16_char* FindUnescapedQuote(const platform::utf16_char* text);

// Where a line's entry lies: between the first two unescaped quotation marks,
// after the first one to the line's end when there is no second, or the whole
// line when it has none. Everything outside is ignored.
struct EntryRegion {
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::uint32_t start;
  std::uint32_t length;
  std::uint32_t open_quote;   // position, or kNone
  std::uint32_t close_quote;  // position, or kNone
};
EntryRegion FindEntryRegion(const platform::utf16_char* line, std::uint32_t length);

struct KeyValueSplit {
  std::uint32_t key_start;
  std::uint32_t key_length;
  std::uint32_t value_start;
  std::uint32_t value_length;
};

// False when the text begins with "$" but not with "$$$". Serves the entry
// regions of text lines and the narrow lookup keys alike.
bool SplitKeyValue(const platform::utf16_char* text, std::uint32_t length, KeyValueSplit& split);
bool SplitKeyValue(const char* text, std::uint32_t length, KeyValueSplit& split);

// Keys and values above this many bytes do not fit the stores' 16-bit lengths.
constexpr std::uint32_t kMaxStoredBytes = 0xFFFF;

// The longest line that an entry the stores can hold needs: its two
// quotation marks, the key marker, a key of kMaxStoredBytes units, the equals
// sign and a value of kMaxStoredBytes / 2 units in its longest encoding.
// Readers need never keep more of a line.
constexpr std::uint32_t kMaxLineUnits =
    2 + 3 + kMaxStoredBytes + 1 + (kMaxStoredBytes / 2) * kMostUnitsPerDecodedUnit;

// Buffers that one caller reuses from line to line.
struct LineScratch {
  WideBuffer value{kInitialBufferCapacity};
  ByteBuffer key{kInitialBufferCapacity};
  WideBuffer units{kInitialBufferCapacity};  // converted text of a multibyte line
};

// A line's entry as ParseLine would add it. The key is either bytes or
// units whose low bytes make it (NarrowKey); the value may point into the
// line, into the room given, or into the scratch buffers, valid until they
// are used again.
struct LineEntry {
  const char* key_bytes;                  // or null
  const platform::utf16_char* key_units;  // when key_bytes is null
  std::uint32_t key_length;
  const platform::utf16_char* value;
  std::uint32_t value_length;
};
enum class LineOutcome : std::uint8_t {
  kNothing,  // an empty line
  kEntry,
  kRefused,  // a malformed key marker, or a key or value too long
};

// The entry of a UTF-16 line of `length` units (no zero among them).
LineOutcome FindLineEntry(const platform::utf16_char* line, std::uint32_t length,
                          LineScratch& scratch, LineEntry& entry);
// The entry of a multibyte line (ANSI code page) of `length` bytes, with the
// outcome of converting the whole line first: the ASCII part up to the
// value is split as bytes, and only the rest is converted, into `room`
// (space for `length` units) when the line is of that shape. Raises
// KtErrException when the line cannot be converted. With `single_byte`
// (the ANSI code page's loaded table) the line converts by it instead, with
// the same outcome and without asking the platform.
LineOutcome FindMultibyteEntry(const char* bytes, std::uint32_t length, platform::utf16_char* room,
                               LineScratch& scratch, LineEntry& entry,
                               const SingleByteUnits* single_byte = nullptr);

// One byte per key unit, its low 8 bits.
void NarrowKey(const platform::utf16_char* units, std::uint32_t length, char* key);

// Adds (or replaces) the line's entry. A malformed key marker, or a key or
// value too long for the store, clears the table's loaded flag and adds
// nothing.
void ParseLine(DictionaryTable& table, const platform::utf16_char* line, LineScratch& scratch);
// The same with the line's length known: `length` units before its zero.
void ParseLine(DictionaryTable& table, const platform::utf16_char* line, std::uint32_t length,
               LineScratch& scratch);
void ParseLine(DictionaryTable& table, const platform::utf16_char* line);

// ParseLine over a multibyte line (ANSI code page) of `length` bytes, as
// FindMultibyteEntry finds its entry. Empty lines add nothing. Raises
// KtErrException when the line cannot be converted.
void ParseMultibyteLine(DictionaryTable& table, const char* bytes, std::uint32_t length,
                        LineScratch& scratch);

}  // namespace varnel_private
