#include "dictionary/vexword_dictionary.h"

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "dictionary/binary_loader.h"
#include "dictionary/dictionary_reader.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/entry_syntax.h"
#include "dictionary/narrow_copy.h"
#include "dictionary/text_loader.h"
#include "dictionary/value_decoding.h"

namespace varnel_private {
namespace {

constexpr std::uint32_t kSignatureLength = kBinarySignatureLength;

// After the reader has taken a UTF-16 mark: whether the signature follows.
// The source is left at byte 0 with its error state cleared.
bool PeekSignatureAndRewind(ByteSource& source) {
  char peek[kSignatureLength] = {};
  std::uint32_t peeked = kSignatureLength;
  DictionaryReader::ReadBytes(source, peek, peeked);
  source.Clear();
  source.Rewind();
  return peeked == kSignatureLength && std::memcmp(peek, kBinarySignature, kSignatureLength) == 0;
}

// Splits a lookup key "[$$$]key[=default]"; false for a null or empty key
// and a malformed marker, which look up nothing.
bool SplitLookupKey(const char* key, KeyValueSplit& split) {
  if (key == nullptr || key[0] == '\0') return false;
  const std::size_t length = std::strlen(key);
  if (length > std::numeric_limits<std::uint32_t>::max()) return false;
  return SplitKeyValue(key, static_cast<std::uint32_t>(length), split);
}

// The decoded default of an absent key: converted with the selected code
// page when the selector's value is not 0, otherwise one unit per byte.
ValueRef DefaultValue(const char* key, const KeyValueSplit& split, CodePageSelector selector) {
  const char* text = key + split.value_start;
  WideBuffer wide(split.value_length);
  if (selector != nullptr && *selector != 0) {
    ConvertToWide(text, split.value_length, wide, selector);
  } else {
    for (std::uint32_t i = 0; i < split.value_length; ++i) {
      wide.Append(static_cast<unsigned char>(text[i]));
    }
  }
  return DecodeValue(wide.Data(), wide.Length());
}

}  // namespace

VexwordDictionary::VexwordDictionary(bool block_mode)
    : table_(std::make_unique<DictionaryTable>(block_mode)) {}

VexwordDictionary::VexwordDictionary(VexwordDictionary&&) noexcept = default;
VexwordDictionary& VexwordDictionary::operator=(VexwordDictionary&&) noexcept = default;
VexwordDictionary::~VexwordDictionary() = default;

void VexwordDictionary::Load(ByteSource* source) {
  if (!table_) return;
  if (source == nullptr) {
    table_->MarkNotLoaded();
    return;
  }
  // Created first: it consumes a UTF-16 mark, so the peek below sees the
  // bytes after one.
  const std::unique_ptr<DictionaryReader> reader = CreateReader(*source);
  if (PeekSignatureAndRewind(*source)) {
    LoadBinaryDictionary(*source, *table_);
    return;
  }
  LoadTextLines(*table_, *reader);
}

bool IsBinaryDictionaryStream(ByteSource& source) {
  ReaderKindOf(source);
  return PeekSignatureAndRewind(source);
}

bool VexwordDictionary::IsLoaded() const noexcept { return table_ && table_->IsLoaded(); }

std::uint32_t VexwordDictionary::Count() const noexcept {
  return table_ ? table_->EntryCount() : 0;
}

VexwordValue VexwordDictionary::Lookup(const char* key, CodePageSelector selector) const {
  KeyValueSplit split{};
  if (!table_ || !SplitLookupKey(key, split)) return VexwordValue();
  if (auto value = table_->Lookup(key + split.key_start, split.key_length)) {
    return VexwordValue(std::move(*value));
  }
  if (split.value_length == 0) return VexwordValue();
  return VexwordValue(DefaultValue(key, split, selector));
}

std::uint32_t VexwordDictionary::LookupNarrow(const char* key, CodePageSelector selector,
                                              CodePageSelector out_selector, bool expand_ellipsis,
                                              char* buffer, std::uint32_t capacity) const {
  KeyValueSplit split{};
  if (!table_ || !SplitLookupKey(key, split)) return 0;
  UnitsView stored;
  std::vector<platform::utf16_char> scratch;  // allocates only for a value at an odd address
  if (table_->LookupUnits(key + split.key_start, split.key_length, &stored, scratch)) {
    if (stored.count == 0) return 0;
    return CopyUnitsNarrow(stored.units, stored.count, out_selector, expand_ellipsis, buffer,
                           capacity);
  }
  if (split.value_length == 0) return 0;
  const ValueRef value = DefaultValue(key, split, selector);
  if (value.CharCount() == 0) return 0;
  return CopyUnitsNarrow(value.Data(), value.CharCount(), out_selector, expand_ellipsis, buffer,
                         capacity);
}

}  // namespace varnel_private
