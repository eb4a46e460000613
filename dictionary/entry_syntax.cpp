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
  // Lines mostly begin with their quotation mark.
  const std::uint32_t quote =
      bytes[0] == '"' ? 0 : FindAnyByteOrHigh(bytes, 0, length, '"', '\\', '"');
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

// Four at a time where the host's byte order puts each unit's low byte
// first.
void NarrowKey(const utf16_char* units, std::uint32_t length, char* key) {
  std::uint32_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  // Sixteen at a time: the low bytes packed (no saturation once masked).
  const auto step = [&](std::uint32_t at) {
    const __m128i packed =
        unit_scan::LowBytes(unit_scan::Load16(units + at), unit_scan::Load16(units + at + 8));
    std::memcpy(key + at, &packed, sizeof packed);
  };
  for (; length - i >= 16; i += 16) step(i);
  // The last partial step overlaps the one before (writing the same bytes
  // again).
  if (i != length && length >= 16) {
    step(length - 16);
    return;
  }
#endif
  if constexpr (kHostIsLittleEndian) {
    for (; length - i >= 4; i += 4) {
      auto word = LoadUnaligned<std::uint64_t>(units + i);
      word &= unit_scan::kLaneLowBytes;
      word = (word | (word >> 8)) & 0x0000FFFF0000FFFFu;
      word = (word | (word >> 16)) & 0xFFFFFFFFu;
      const auto bytes = static_cast<std::uint32_t>(word);
      std::memcpy(key + i, &bytes, sizeof bytes);
    }
  }
  for (; i < length; ++i) key[i] = static_cast<char>(units[i] & 0xFFu);
}

LineOutcome FindMultibyteEntry(const char* bytes, std::uint32_t length, utf16_char* room,
                               LineScratch& scratch, LineEntry& entry,
                               const SingleByteUnits* single_byte) {
  if (length == 0) return LineOutcome::kNothing;
  ByteLineSplit split{};
  if (!SplitAsciiLine(bytes, length, split)) {
    if (single_byte != nullptr) {
      scratch.units.SetLength(0);
      scratch.units.Reserve(length + 1);
      single_byte->Convert(bytes, length, scratch.units.Data());
      scratch.units.SetLength(length);
    } else {
      ConvertToWide(bytes, length, scratch.units, nullptr);
    }
    scratch.units.Append(0);
    if (scratch.units.Data()[0] == 0) return LineOutcome::kNothing;
    return FindLineEntry(scratch.units.Data(), scratch.units.Length() - 1, scratch, entry);
  }
  if (split.bad_marker) return LineOutcome::kRefused;
  const std::uint32_t key_length = split.key_end - split.key_start;
  if (key_length > kMaxStoredBytes) return LineOutcome::kRefused;
  entry.key_bytes = bytes + split.key_start;
  entry.key_units = nullptr;
  entry.key_length = key_length;
  entry.value = scratch.value.Data();  // an empty value without "="
  entry.value_length = 0;
  if (split.has_value) {
    // The value runs to the next unescaped quote of the converted rest; the
    // unit before the rest is the equals sign, never a backslash. Up to a
    // quote that no escape or entity precedes, it is stored as converted.
    const std::uint32_t rest = length - split.key_end - 1;
    const char* rest_bytes = bytes + split.key_end + 1;
    std::uint32_t count = rest;
    std::uint32_t plain = 0;
    bool as_converted = false;
    if (single_byte != nullptr) {
      // Where the bytes are ASCII the units are, and only there: the plain
      // run is found in the bytes, and only what is stored is converted.
      plain = PlainByteRun(rest_bytes, rest, '"');
      as_converted = plain == rest || rest_bytes[plain] == '"';
      single_byte->Convert(rest_bytes, as_converted ? plain : rest, room);
    } else {
      count = ConvertToWideAt(rest_bytes, rest, room, nullptr);
      plain = PlainRun(room, count, kQuote);
      as_converted = plain == count || room[plain] == kQuote;
    }
    if (as_converted) {
      entry.value = room;
      entry.value_length = plain;
    } else {
      DecodeValueInto(room, FindUnescapedQuote(room, count), scratch.value);
      entry.value = scratch.value.Data();
      entry.value_length = scratch.value.Length();
    }
  }
  if (entry.value_length > kMaxStoredBytes / 2) return LineOutcome::kRefused;
  return LineOutcome::kEntry;
}

namespace {

void AddFound(DictionaryTable& table, LineOutcome outcome, const LineEntry& entry,
              LineScratch& scratch) {
  if (outcome == LineOutcome::kNothing) return;
  if (outcome == LineOutcome::kRefused) {
    table.MarkNotLoaded();
    return;
  }
  const char* key = entry.key_bytes;
  if (key == nullptr) {
    scratch.key.SetLength(0);
    scratch.key.Reserve(entry.key_length == 0 ? 1 : entry.key_length);
    NarrowKey(entry.key_units, entry.key_length, scratch.key.Data());
    key = scratch.key.Data();
  }
  if (!table.AddEntry(key, entry.key_length, entry.value, entry.value_length)) {
    table.MarkNotLoaded();
  }
}

}  // namespace

void ParseMultibyteLine(DictionaryTable& table, const char* bytes, std::uint32_t length,
                        LineScratch& scratch) {
  scratch.units.Reserve(length);
  LineEntry entry{};
  const LineOutcome outcome =
      FindMultibyteEntry(bytes, length, scratch.units.Data(), scratch, entry);
  AddFound(table, outcome, entry, scratch);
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

namespace {

// The entry of a line whose key region holds no backslash and whose value
// needs no decoding up to its closing quote (or the line end), found in two
// scans: the key region up to its equals sign or closing quote, then the
// value up to its closing quote, which is unescaped when no backslash stops
// the scan first. False when the line is not of that shape; the full parse
// decides it then.
bool FindPlainLineEntry(const utf16_char* line, std::uint32_t length, LineEntry& entry,
                        LineOutcome& outcome) {
  // Lines mostly begin with their quotation mark, which nothing escapes.
  const std::uint32_t q1 = length != 0 && line[0] == kQuote ? 0 : FindUnescapedQuote(line, length);
  if (q1 == length) return false;
  const std::uint32_t region = q1 + 1;
  const std::uint32_t end =
      region + FindAnyUnit(line + region, length - region, u'=', kQuote, kBackslash);
  if (end == length || line[end] == kBackslash) return false;
  // As Split checks the marker: the units before the end are the region's.
  if (line[region] == u'$' &&
      (end - region < 3 || line[region + 1] != u'$' || line[region + 2] != u'$')) {
    outcome = LineOutcome::kRefused;
    return true;
  }
  const std::uint32_t key_start = line[region] == u'$' ? region + 3 : region;
  std::uint32_t value_start = end;
  std::uint32_t value_length = 0;
  if (line[end] == u'=') {
    value_start = end + 1;
    value_length = PlainRun(line + value_start, length - value_start, kQuote);
    if (value_start + value_length != length && line[value_start + value_length] != kQuote) {
      return false;
    }
  }
  const std::uint32_t key_length = end - key_start;
  if (key_length > kMaxStoredBytes || value_length > kMaxStoredBytes / 2) {
    outcome = LineOutcome::kRefused;
    return true;
  }
  entry.key_bytes = nullptr;
  entry.key_units = line + key_start;
  entry.key_length = key_length;
  entry.value = line + value_start;
  entry.value_length = value_length;
  outcome = LineOutcome::kEntry;
  return true;
}

}  // namespace

LineOutcome FindLineEntry(const utf16_char* line, std::uint32_t length, LineScratch& scratch,
                          LineEntry& entry) {
  LineOutcome outcome = LineOutcome::kNothing;
  if (FindPlainLineEntry(line, length, entry, outcome)) return outcome;
  const EntryRegion where = FindEntryRegion(line, length);
  const utf16_char* region = line + where.start;
  const std::uint32_t region_length = where.length;

  KeyValueSplit split{};
  if (!SplitKeyValue(region, region_length, split)) return LineOutcome::kRefused;
  // Decoding never lengthens a value, so an over-long value is refused after
  // decoding only.
  if (split.key_length > kMaxStoredBytes) return LineOutcome::kRefused;
  // A value without escapes or entity leads is stored from the line itself
  // (the region holds no zero unit).
  const utf16_char* value = region + split.value_start;
  std::uint32_t value_length = split.value_length;
  if (PlainRun(value, value_length, 0) != value_length) {
    DecodeValueInto(value, value_length, scratch.value);
    value = scratch.value.Data();
    value_length = scratch.value.Length();
  }
  if (value_length > kMaxStoredBytes / 2) return LineOutcome::kRefused;
  entry.key_bytes = nullptr;
  entry.key_units = region + split.key_start;
  entry.key_length = split.key_length;
  entry.value = value;
  entry.value_length = value_length;
  return LineOutcome::kEntry;
}

void ParseLine(DictionaryTable& table, const utf16_char* line, std::uint32_t length,
               LineScratch& scratch) {
  LineEntry entry{};
  AddFound(table, FindLineEntry(line, length, scratch, entry), entry, scratch);
}

void ParseLine(DictionaryTable& table, const utf16_char* line, LineScratch& scratch) {
  ParseLine(table, line, LengthOf(line), scratch);
}

void ParseLine(DictionaryTable& table, const utf16_char* line) {
  LineScratch scratch;
  ParseLine(table, line, scratch);
}

}  // namespace varnel_private
