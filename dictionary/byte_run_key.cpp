#include "dictionary/byte_run_key.h"

#include <cstring>

#include "dictionary/key_hash.h"
#include "dictionary/utf16_output.h"

namespace varnel_private {

ByteRunKey::ByteRunKey(const unsigned char* bytes, std::uint32_t length, bool copy)
    : length_(length) {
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

ByteRunKey::ByteRunKey(const ByteRunKey& other) : HashItem(), ByteRunKey_copy_tag_unused_() {}

}  // namespace varnel_private
