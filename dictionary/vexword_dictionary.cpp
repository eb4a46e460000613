#include "dictionary/vexword_dictionary.h"

#include <cstring>
#include <limits>
#include <utility>

#include "dictionary/binary_loader.h"
#include "dictionary/dictionary_reader.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/entry_syntax.h"
#include "dictionary/text_loader.h"
#include "dictionary/value_decoding.h"

namespace varnel_private {
namespace {

constexpr std::uint32_t kSignatureLength = kBinarySignatureLength;

// After the reader has taken a UTF-16 mark: whether the signature follows.
// The stream is left at byte 0 with its error state cleared.
bool PeekSignatureAndRewind(std::istream& stream) {
  char peek[kSignatureLength] = {};
  std::uint32_t peeked = kSignatureLength;
  DictionaryReader::ReadBytes(stream, peek, peeked);
  stream.clear();
  stream.seekg(0);
  return peeked == kSignatureLength && std::memcmp(peek, kBinarySignature, kSignatureLength) == 0;
}

}  // namespace

VexwordDictionary::VexwordDictionary(bool block_mode)
    : table_(std::make_unique<DictionaryTable>(block_mode)) {}

VexwordDictionary::VexwordDictionary(VexwordDictionary&&) noexcept = default;
VexwordDictionary& VexwordDictionary::operator=(VexwordDictionary&&) noexcept = default;
VexwordDictionary::~VexwordDictionary() = default;

void VexwordDictionary::Load(std::istream* stream) {
  if (!table_) return;
  if (stream == nullptr) {
    table_->MarkNotLoaded();
    return;
  }
  // Created first: it consumes a UTF-16 mark, so the peek below sees the
  // bytes after one.
  const std::unique_ptr<DictionaryReader> reader = CreateReader(*stream);
  if (PeekSignatureAndRewind(*stream)) {
    LoadBinaryDictionary(*stream, *table_);
    return;
  }
  LoadTextLines(*table_, *reader, *stream);
}

bool IsBinaryDictionaryStream(std::istream& stream) {
  const std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
  return PeekSignatureAndRewind(stream);
}

bool VexwordDictionary::IsLoaded() const noexcept { return table_ && table_->IsLoaded(); }

std::uint32_t VexwordDictionary::Count() const noexcept {
  return table_ ? table_->EntryCount() : 0;
}

VexwordValue VexwordDictionary::Lookup(const char* key, CodePageSelector selector) const {
  if (!table_ || key == nullptr || key[0] == '\0') return VexwordValue();
  const std::size_t length = std::strlen(key);
  if (length > std::numeric_limits<std::uint32_t>::max()) return VexwordValue();
  KeyValueSplit split{};
  if (!SplitKeyValue(key, static_cast<std::uint32_t>(length), split)) return VexwordValue();

  if (auto value = table_->LookUp(key + split.key_start, split.key_length)) {
    return VexwordValue(std::move(*value));
  }
  if (split.value_length == 0) return VexwordValue();

  const char* text = key + split.value_start;
  WideBuffer wide(split.value_length);
  if (selector != nullptr && *selector != 0) {
    ConvertToWide(text, split.value_length, wide, selector);
  } else {
    for (std::uint32_t i = 0; i < split.value_length; ++i) {
      wide.Append(static_cast<unsigned char>(text[i]));
    }
  }
  return VexwordValue(DecodeValue(wide.Data(), wide.Length()));
}

}  // namespace varnel_private
