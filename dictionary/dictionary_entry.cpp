#include "dictionary/dictionary_entry.h"

#include <utility>

namespace varnel_private {

DictionaryEntry::DictionaryEntry(const ByteRunKey& key, const unsigned char* value_bytes,
                                 std::uint32_t value_byte_length)
    : ByteRunKey(key), value_(value_bytes, value_byte_length) {}

DictionaryEntry::DictionaryEntry(const ByteRunKey& key, ValueRef value)
    : ByteRunKey(key), value_(std::move(value)) {}

DictionaryEntry::~DictionaryEntry() = default;

}  // namespace varnel_private
