#include "dictionary/entry_syntax.h"

#include <cstring>

#include "dictionary/code_page_conversion.h"
#include "dictionary/unit_scan.h"
#include "dictionary/value_decoding.h"

namespace varnel_private {
namespace {

using platform::utf16_char;

constexpr utf16_char kQuote = u'"';
constexpr utf16_char kBackslash = u'\\';

std::uint32_t FindEquals(const char* text, std::uint32_t length) {
  const void* equals = length == 0 ? nullptr : std::memchr(text, '=', length);
  return equals == nullptr ? length
                           : static_cast<std::uint32_t>(static_cast<const char*>(equals) - text);
}

std::uint32_t FindEquals(const utf16_char* text, std::uint32_t length) {
  return FindUnit(text, length, u'=');
}

template <typename Char>
bool Split(const Char* text, std::uint32_t length, KeyValueSplit& split) {
  std::uint32_t key_start = 0;
  if (length > 0 && text[0] == Char('$')) {
    if (length < 3 || text[1] != Char('$') || text[2] != Char('$')) return false;
    key_start = 3;
  }
  const std::uint32_t equals = key_start + FindEquals(text + key_start, length - key_start);
  split.key_start = key_start;
  split.key_length = equals - key_start;
  if (equals < length) {
    split.value_start = equals + 1;
    split.value_length = length - equals - 1;
  } else {
    split.value_start = length;
    split.value_length = 0;
  }
  return true;
}

std::uint32_t LengthOf(const utf16_char* text) {
  std::uint32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// FindUnescapedQuote over text[0, length): the position, or `length`.
std::uint32_t FindUnescapedQuote(const utf16_char* text, std::uint32_t length) {
  std::uint32_t i = 0;
  for (;;) {
    i += FindUnit(text + i, length - i, kQuote);
    if (i == length || i == 0 || text[i - 1] != kBackslash) return i;
    ++i;
  }
}

// One byte per key character, its low 8 bits; four at a time where the
// host's byte order puts each unit's low byte first.
void NarrowKey(const utf16_char* units, std::uint32_t length, char* key) {
  std::uint32_t i = 0;
  if (unit_scan::HostIsLittleEndian()) {
    for (; length - i >= 4; i += 4) {
      std::uint64_t word = 0;
      std::memcpy(&word, units + i, sizeof word);
      word &= 0x00FF00FF00FF00FFu;
      word = (word | (word >> 8)) & 0x0000FFFF0000FFFFu;
      word = (word | (word >> 16)) & 0xFFFFFFFFu;
      const auto bytes = static_cast<std::uint32_t>(word);
      std::memcpy(key + i, &bytes, sizeof bytes);
    }
  }
  for (; i < length; ++i) key[i] = static_cast<char>(units[i] & 0xFFu);
}

// The value region and key of a line whose bytes up to the value are ASCII
// without a backslash, found in the bytes: ASCII bytes are whole characters
// in every ANSI code page and convert unit for unit, so these positions are
// those of the converted line. False when the line is not of that shape.
struct ByteLineSplit {
  std::uint32_t key_start;
  std::uint32_t key_end;  // the equals sign, or the closing quote
  bool has_value;         // key_end is the equals sign
  bool bad_marker;        // the region begins with "$" but not with "$$$"
};

bool SplitAsciiLine(const char* bytes, std::uint32_t length, ByteLineSplit& split) {
  const std::uint32_t quote = FindAnyByteOrHigh(bytes, 0, length, '"', '\\', '"');
  // No quote before the value (the whole line is then the region), or a
  // backslash or non-ASCII byte first.
  if (quote == length || bytes[quote] != '"') return false;
  const std::uint32_t region = quote + 1;
  const std::uint32_t end = FindAnyByteOrHigh(bytes, region, length, '=', '"', '\\');
  if (end == length || (bytes[end] != '=' && bytes[end] != '"')) return false;
  split.bad_marker = bytes[region] == '$' &&
                     (end - region < 3 || bytes[region + 1] != '$' || bytes[region + 2] != '$');
  split.key_start = bytes[region] == '$' ? region + 3 : region;
  split.key_end = end;
  split.has_value = bytes[end] == '=';
  return true;
}

}  // namespace

void ParseMultibyteLine(DictionaryTable& table, const char* bytes, std::uint32_t length,
                        LineScratch& scratch) {
  if (length == 0) return;
  ByteLineSplit split{};
  if (!SplitAsciiLine(bytes, length, split)) {
    ConvertToWide(bytes, length, scratch.units, nullptr);
    scratch.units.Append(0);
    if (scratch.units.Data()[0] != 0) {
      ParseLine(table, scratch.units.Data(), scratch.units.Length() - 1, scratch);
    }
    return;
  }
  if (split.bad_marker) {
    table.MarkNotLoaded();
    return;
  }
  const std::uint32_t key_length = split.key_end - split.key_start;
  if (key_length > kMaxStoredBytes) {
    table.MarkNotLoaded();
    return;
  }
  const utf16_char* value = scratch.value.Data();  // an empty value without "="
  std::uint32_t value_length = 0;
  if (split.has_value) {
    // The value runs to the next unescaped quote of the converted rest; the
    // unit before the rest is the equals sign, never a backslash. Up to a
    // quote that no escape or entity precedes, it is stored as converted.
    const std::uint32_t rest = length - split.key_end - 1;
    ConvertToWide(bytes + split.key_end + 1, rest, scratch.units, nullptr);
    const utf16_char* units = scratch.units.Data();
    const std::uint32_t count = scratch.units.Length();
    const std::uint32_t plain = PlainRun(units, count, kQuote);
    if (plain == count || units[plain] == kQuote) {
      value = units;
      value_length = plain;
    } else {
      DecodeValueInto(units, FindUnescapedQuote(units, count), scratch.value);
      value = scratch.value.Data();
      value_length = scratch.value.Length();
    }
  }
  if (value_length > kMaxStoredBytes / 2) {
    table.MarkNotLoaded();
    return;
  }
  if (!table.AddEntry(bytes + split.key_start, key_length, value, value_length)) {
    table.MarkNotLoaded();
  }
}

const utf16_char* FindUnescapedQuote(const utf16_char* text) {
  for (const utf16_char* p = text; *p != 0; ++p) {
    if (*p == kQuote && (p == text || p[-1] != kBackslash)) return p;
  }
  return nullptr;
}

EntryRegion FindEntryRegion(const utf16_char* line, std::uint32_t length) {
  EntryRegion region{0, length, EntryRegion::kNone, EntryRegion::kNone};
  const std::uint32_t q1 = FindUnescapedQuote(line, length);
  if (q1 == length) return region;
  region.open_quote = q1;
  region.start = q1 + 1;
  region.length = FindUnescapedQuote(line + region.start, length - region.start);
  if (region.start + region.length < length) region.close_quote = region.start + region.length;
  return region;
}

bool SplitKeyValue(const utf16_char* text, std::uint32_t length, KeyValueSplit& split) {
  return Split(text, length, split);
}

bool SplitKeyValue(const char* text, std::uint32_t length, KeyValueSplit& split) {
  return Split(text, length, split);
}

void ParseLine(DictionaryTable& table, const utf16_char* line, std::uint32_t length,
               LineScratch& scratch) {
  const EntryRegion where = FindEntryRegion(line, length);
  const utf16_char* region = line + where.start;
  const std::uint32_t region_length = where.length;

  KeyValueSplit split{};
  if (!SplitKeyValue(region, region_length, split)) {
    table.MarkNotLoaded();
    return;
  }
  // Decoding never lengthens a value, so an over-long value is refused after
  // decoding only.
  if (split.key_length > kMaxStoredBytes) {
    table.MarkNotLoaded();
    return;
  }
  // A value without escapes or entity leads is stored from the line itself
  // (the region holds no zero unit).
  const utf16_char* value = region + split.value_start;
  std::uint32_t value_length = split.value_length;
  if (PlainRun(value, value_length, 0) != value_length) {
    DecodeValueInto(value, value_length, scratch.value);
    value = scratch.value.Data();
    value_length = scratch.value.Length();
  }
  if (value_length > kMaxStoredBytes / 2) {
    table.MarkNotLoaded();
    return;
  }

  scratch.key.SetLength(0);
  scratch.key.Reserve(split.key_length == 0 ? 1 : split.key_length);
  NarrowKey(region + split.key_start, split.key_length, scratch.key.Data());
  if (!table.AddEntry(scratch.key.Data(), split.key_length, value, value_length)) {
    table.MarkNotLoaded();
  }
}

void ParseLine(DictionaryTable& table, const utf16_char* line, LineScratch& scratch) {
  ParseLine(table, line, LengthOf(line), scratch);
}

void ParseLine(DictionaryTable& table, const utf16_char* line) {
  LineScratch scratch;
  ParseLine(table, line, scratch);
}

}  // namespace varnel_private
