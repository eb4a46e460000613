// The shared handle of a dictionary value.
#pragma once

#include <cstdint>

#include "dictionary/byte_run_value.h"
#include "platform/text.h"

namespace varnel_private {

// Holds one reference to a ByteRunValue, or nothing after Release(). Copies
// share the buffer; a handle stays valid after the store that produced it is
// gone. Every empty handle shares one process-wide empty value, which is
// never counted, so empty handles on different threads touch no shared count.
class ValueRef {
 public:
  // Shares the empty value.
  ValueRef() noexcept;
  // New value holding a copy of the bytes (UTF-16 units in machine order).
  ValueRef(const unsigned char* bytes, std::uint32_t byte_length);
  // New value holding a copy of char_count UTF-16 units.
  ValueRef(const platform::utf16_char* text, std::uint32_t char_count);

  ValueRef(const ValueRef& other) noexcept;
  ValueRef(ValueRef&& other) noexcept;
  // Self-assignment and assignment of a handle sharing the same buffer change
  // no counts.
  ValueRef& operator=(const ValueRef& other) noexcept;
  ValueRef& operator=(ValueRef&& other) noexcept;
  ~ValueRef();

  void MakeEmpty() noexcept;
  // Drops the reference; the handle then holds nothing (and reads as empty).
  void Release() noexcept;

  const platform::utf16_char* Data() const noexcept;
  const unsigned char* Bytes() const noexcept;
  std::uint32_t ByteLength() const noexcept;
  // Byte length / 2, rounded down.
  std::uint32_t CharCount() const noexcept { return ByteLength() / 2; }
  bool IsEmpty() const noexcept { return ByteLength() == 0; }

  bool IsNull() const noexcept { return value_ == nullptr; }
  bool SharesBufferWith(const ValueRef& other) const noexcept { return value_ == other.value_; }
  // References held on the buffer (0 for a released handle and for the
  // uncounted empty value).
  std::int32_t UseCount() const noexcept;

 private:
  void Share(ByteRunValue* value) noexcept;

  ByteRunValue* value_ = nullptr;
};

}  // namespace varnel_private
