/*
 * Holds a key as a pointer and a length over bytes that are its own or the caller's, so hashing
 * and comparing read data_ without asking who owns it.
 */
#include "dictionary/byte_run_key.h"

#include <cstring>

#include "dictionary/key_hash.h"

namespace varnel_private {

ByteRunKey::ByteRunKey(const unsigned char* bytes, std::uint32_t length, bool copy)
    : length_(length) {
  // An empty key allocates nothing even when told to copy, so Owns() is false for it.
  if (length_ == 0) return;
  if (copy) {
    owned_ = std::make_unique<unsigned char[]>(length_);
    std::memcpy(owned_.get(), bytes, length_);
    data_ = owned_.get();
  } else {
    data_ = bytes;
  }
}

ByteRunKey::ByteRunKey(const char* bytes, std::uint32_t length, bool copy)
    : ByteRunKey(reinterpret_cast<const unsigned char*>(bytes), length, copy) {}

ByteRunKey::ByteRunKey(const ByteRunKey& other) : ByteRunKey(other.data_, other.length_, true) {}

ByteRunKey::~ByteRunKey() = default;

std::uint32_t ByteRunKey::Hash(std::uint32_t modulus) const {
  return KeyHash(data_, length_, modulus);
}

bool ByteRunKey::Equals(const HashItem& other) const {
  const auto* key = dynamic_cast<const ByteRunKey*>(&other);
  if (key == nullptr || key->length_ != length_) return false;
  // Two empty keys are equal without memcmp, which must not be given their null pointers.
  return length_ == 0 || std::memcmp(key->data_, data_, length_) == 0;
}

std::string KeyBytesFromText(const platform::utf16_char* text, std::size_t count) {
  std::string key(count, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    // U+0141 keeps only 0x41, so different texts can give the same key.
    key[i] = static_cast<char>(static_cast<unsigned char>(text[i] & 0xFFu));
  }
  return key;
}

}  // namespace varnel_private
