// An immutable, reference-counted run of bytes holding one UTF-16 value.
#pragma once

#include <cstdint>
#include <memory>

#include "dictionary/ref_count_obj.h"
#include "platform/text.h"

namespace varnel_private {

// The bytes are kept in 16-bit units so that they can be read as UTF-16
// without reinterpreting a byte array; an odd trailing byte sits in the low
// half of the last unit.
class ByteRunValue : public RefCountObj {
 public:
  // Copies byte_length bytes; null data for length 0.
  ByteRunValue(std::uint32_t byte_length, const unsigned char* bytes);
  ~ByteRunValue() override;

  std::uint32_t ByteLength() const noexcept { return byte_length_; }
  const platform::utf16_char* Units() const noexcept { return data_.get(); }
  const unsigned char* Bytes() const noexcept;

 private:
  std::uint32_t byte_length_;
  std::unique_ptr<platform::utf16_char[]> data_;
};

}  // namespace varnel_private
