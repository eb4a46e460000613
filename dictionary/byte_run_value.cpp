#include "dictionary/byte_run_value.h"

#include <cstring>

namespace varnel_private {

ByteRunValue::ByteRunValue(std::uint32_t byte_length, const unsigned char* bytes)
    : byte_length_(byte_length) {
  if (byte_length_ == 0) return;
  const std::size_t units = (std::size_t{byte_length_} + 1) / 2;
  data_ = std::make_unique<platform::utf16_char[]>(units);
  if (bytes != nullptr) std::memcpy(data_.get(), bytes, byte_length_);
}

ByteRunValue::~ByteRunValue() = default;

const unsigned char* ByteRunValue::Bytes() const noexcept {
  return reinterpret_cast<const unsigned char*>(data_.get());
}

}  // namespace varnel_private
