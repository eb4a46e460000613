// A dictionary key: a plain run of bytes, owned or borrowed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dictionary/hash_item.h"
#include "platform/text.h"

namespace varnel_private {

class ByteRunKey : public HashItem {
 public:
  // With copy set the key owns a copy of the bytes; otherwise it borrows them
  // and must not outlive them (lookup probes). Length 0 gives null data.
  ByteRunKey(const unsigned char* bytes, std::uint32_t length, bool copy);
  ByteRunKey(const char* bytes, std::uint32_t length, bool copy);
  // Always an owning copy, also of a borrowed key.
  ByteRunKey(const ByteRunKey& other);
  ByteRunKey& operator=(const ByteRunKey&) = delete;
  ~ByteRunKey() override;

  std::uint32_t Hash(std::uint32_t modulus) const override;
  // Equal lengths and equal bytes; false for items that are not keys.
  bool Equals(const HashItem& other) const override;

  const unsigned char* Data() const noexcept { return data_; }
  std::uint32_t Length() const noexcept { return length_; }
  bool Owns() const noexcept { return owned_ != nullptr; }

 private:
  std::unique_ptr<unsigned char[]> owned_;
  const unsigned char* data_ = nullptr;
  std::uint32_t length_ = 0;
};

// Key bytes of a key written in dictionary text: the low 8 bits of each unit.
std::string KeyBytesFromText(const platform::utf16_char* text, std::size_t count);

}  // namespace varnel_private
