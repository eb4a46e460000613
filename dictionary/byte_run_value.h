// An immutable, reference-counted run of bytes holding one UTF-16 value.
#pragma once

#include <cstdint>

#include "dictionary/ref_count_obj.h"
#include "platform/text.h"

namespace varnel_private {

// The bytes are kept in 16-bit units so that they can be read as UTF-16
// without reinterpreting a byte array; an odd trailing byte sits in the low
// half of the last unit. The units follow the object in its own allocation,
// so a value costs one allocation.
class ByteRunValue : public RefCountObj {
 public:
  // A new value with no references yet, holding a copy of byte_length bytes
  // (zeros when bytes is null); null data for length 0. Raises
  // std::bad_alloc.
  static ByteRunValue* Create(std::uint32_t byte_length, const unsigned char* bytes);
  // The one empty value of the process: immortal, in static storage, never
  // destroyed (handles may outlive static destruction).
  static ByteRunValue* Empty() noexcept;
  ~ByteRunValue() override;

  // Frees the single allocation that Create made.
  static void operator delete(void* memory) noexcept;

  std::uint32_t ByteLength() const noexcept { return byte_length_; }
  const platform::utf16_char* Units() const noexcept { return data_; }
  const unsigned char* Bytes() const noexcept;

 private:
  ByteRunValue(std::uint32_t byte_length, platform::utf16_char* data) noexcept;
  explicit ByteRunValue(ImmortalTag tag) noexcept;

  std::uint32_t byte_length_;
  platform::utf16_char* data_;  // just after the object, or null
};

}  // namespace varnel_private
