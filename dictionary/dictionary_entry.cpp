/*
 * Writes a key and its value to a sink, the value as raw UTF-16, as raw text in a code page, or
 * encoded as a line of dictionary text. Write() sends the key first, then the value; each part can
 * also be written alone.
 */
#include "dictionary/dictionary_entry.h"

#include <string>
#include <utility>

#include "dictionary/code_page_conversion.h"
#include "dictionary/utf16_output.h"
#include "dictionary/value_encoding.h"

namespace varnel_private {

DictionaryEntry::DictionaryEntry(const ByteRunKey& key, const unsigned char* value_bytes,
                                 std::uint32_t value_byte_length)
    : ByteRunKey(key), value_(value_bytes, value_byte_length) {}

DictionaryEntry::DictionaryEntry(const ByteRunKey& key, ValueRef value)
    : ByteRunKey(key), value_(std::move(value)) {}

DictionaryEntry::~DictionaryEntry() = default;

std::uint32_t DictionaryEntry::Write(ByteSink out, bool raw, CodePageSelector selector) const {
  const std::uint32_t key = ByteRunKey::Write(out, raw, selector);
  return key + WriteValue(out, raw, selector);
}

std::uint32_t DictionaryEntry::WriteKeyPart(ByteSink out, bool raw,
                                            CodePageSelector selector) const {
  return ByteRunKey::Write(out, raw, selector);
}

std::uint32_t DictionaryEntry::WriteValuePart(ByteSink out, bool raw, CodePageSelector selector,
                                              ByteOrder order) const {
  // Big-endian order applies to raw output alone, and then the selector is ignored.
  if (!raw || order != ByteOrder::kBigEndian) return WriteValue(out, raw, selector);
  const std::uint32_t chars = value_.CharCount();
  const platform::utf16_char* units = value_.Data();
  for (std::uint32_t i = 0; i < chars; ++i) WriteUnitBe(out, units[i]);
  return 2 * chars;
}

std::uint32_t DictionaryEntry::WriteValue(ByteSink out, bool raw, CodePageSelector selector) const {
  const std::uint32_t chars = value_.CharCount();
  const platform::utf16_char* units = value_.Data();
  // A null selector means UTF-16 here, not the ANSI code page as in the conversions.
  if (raw && selector != nullptr) {
    if (chars == 0) return 0;
    // The count includes a terminator: a euro sign in UTF-8 gives 4 - 1 = 3. A failed count is 1,
    // which leaves no room, so ConvertToNarrow throws.
    std::string narrow(CountNarrow(units, chars, selector) - 1, '\0');
    const std::uint32_t written = ConvertToNarrow(
        units, chars, narrow.data(), static_cast<std::uint32_t>(narrow.size()), selector);
    WriteBytes(out, reinterpret_cast<const unsigned char*>(narrow.data()), written);
    return written;
  }
  if (raw) {
    WriteBytes(out, value_.Bytes(), value_.ByteLength());
    return value_.ByteLength();
  }
  for (const platform::utf16_char unit : EncodeValue(units, chars)) WriteUnitLe(out, unit);
  WriteUnitLe(out, u'"');
  WriteUnitLe(out, u'\r');
  WriteUnitLe(out, u'\n');
  // Encoded values add nothing to the count, so Write() then returns the key's count alone.
  return 0;
}

}  // namespace varnel_private
